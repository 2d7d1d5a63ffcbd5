// Parses the command line and starts the desktop game, the headless runner or the checker.
#include "app/Program.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <csignal>
#include <cerrno>
#include <unistd.h>
#include <iostream>
#include <string>
#include <vector>

#include "app/DataFolders.h"
#include "app/DebugViews.h"
#include "app/GameFlags.h"
#include "app/Headless.h"
#include "app/LiveReload.h"
#include "app/Monkey.h"
#include "app/ReachCheck.h"
#include "app/Setup.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DesktopApp.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ContentCheck.h"
#include "engine/scene/SceneManager.h"
#include "game/core/AmbientMotion.h"

namespace bm {
namespace {

// Printed to stderr after the error line when parsing fails, and to stdout for --help. The text is
// kept by hand next to parseArgs, so an option, range or pairing changed there has to be changed
// here too.
const char* kUsage =
    "usage:\n"
    "  boomanor [--fullscreen | --window] [--mute] [--scene NAME] [--data DIR] [--seed S] [--watch]\n"
    "                                                           play (in a window by default)\n"
    "  boomanor --headless --scene NAME --frames N [--seed S] [--script FILE]\n"
    "           [--screenshot FILE.png [--at-frame N]] [--record FILE]\n"
    "  boomanor --headless --replay FILE [--frames N] [--seed S]   replay, checking invariants\n"
    "  boomanor --check [CONTENT_DIR]                           check every scene and template\n"
    "  boomanor --headless --monkey N [--seed S] [--scene NAME | --all-scenes] [--failure-dir DIR]\n"
    "           [--max-frame-ms MS] [--max-load-ms MS]          random play with invariant checks\n"
    "  boomanor --version | --help\n"
    "common: --content DIR --generated DIR --data DIR --log debug|info|warning|error\n"
    "        --verbose (the game's diagnostic lines too: the same as --log debug)\n"
    "        --safe-area X,Y,W,H   the screen's safe area in pixels, as on a phone with a notch\n"
    "        --watch   live reload: a changed scene, template, clip, SVG or sound recipe shows at once\n"
    "                  (a headless run then keeps real time and prints each line as it goes)\n"
    "        --ads none|demo (none: every advert request fails; demo: our own sample adverts)\n"
    "        --frame-stats   (in a window) at exit, the frames stepped, compared, drawn and presented\n"
    "                        and the time spent drawing; F2 shows the same live\n"
    "--fullscreen fills the screen, --window (the default) does not; --mute plays no sound this\n"
    "run and leaves the sound setting alone. Settings live in $XDG_CONFIG_HOME/boomanor\n"
    "(~/.config/boomanor) unless --data DIR is given.\n";

// Filled by parseArgs and read by runProgram. Options that belong to the headless runner or the
// engine setup are written straight into h and setup; the rest stay here until the chosen mode
// copies them on.
struct Args {
  bool headless = false, check = false, help = false, allScenes = false;
  bool version = false, fullscreen = false, mute = false, watch = false, frameStats = false;
  // -1 means not given. The option accepts 1 and up, so "monkey > 0" is the test for monkey mode.
  long long monkey = -1;
  std::string failureDir = ".";
  // What a child would notice; sanitizer builds are several times slower and say so.
  long long maxFrameMs = 100, maxLoadMs = 700;
  std::string checkDir;
  std::string scene;
  // -1 means not given; a replay may leave it so, and the value is then handed to runHeadless
  // unchanged.
  long frames = -1;
  HeadlessOptions h;
  SetupOptions setup;
};

// Accepts s only when the whole of it is a number within lo..hi, both ends included. strtoll stops
// at the first character it cannot use, so "12x" leaves end on the x and fails. An empty string
// leaves end on the terminator and would pass as 0, hence the separate test. On failure out keeps
// its old value.
bool parseLong(const std::string& s, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  // strtoll clamps a number that is too large and tells of it only through errno, which it does
  // not clear on success. For --seed, whose upper limit is INT64_MAX, 9223372036854775808 comes
  // back clamped to a value inside the range, and only errno rejects it.
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || errno != 0 || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Goes through the arguments once, then checks the combinations, so the order of the options does
// not matter to those checks. On failure it returns false with the reason in err. --log and
// --verbose take effect at once through Log::setLevel and leave nothing in Args.
bool parseArgs(int argc, char** argv, Args& a, std::string& err) {
  std::vector<std::string> v(argv + 1, argv + argc);
  for (size_t i = 0; i < v.size(); ++i) {
    // A reference to this element, not to whatever i points at later: value() moves i on, and the
    // messages must still name the option.
    const std::string& k = v[i];
    // Consumes the next argument as it is, even one that starts with "--". The form "return err =
    // ..., false", used all through this function, sets the message and then returns false.
    auto value = [&](std::string& out) {
      if (i + 1 >= v.size()) return err = k + " needs a value", false;
      out = v[++i];
      return true;
    };
    // Builds on value(), so a missing argument keeps that message and only a bad number gets the
    // one about the range.
    auto number = [&](long long lo, long long hi, long long& out) {
      std::string s;
      if (!value(s)) return false;
      if (!parseLong(s, lo, hi, out)) return err = k + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi), false;
      return true;
    };
    long long n = 0;
    if (k == "--help" || k == "-h") a.help = true;
    else if (k == "--version") a.version = true;
    else if (k == "--fullscreen") a.fullscreen = true;
    else if (k == "--window") a.fullscreen = false;  // the last of the two wins
    else if (k == "--mute") a.mute = true;
    else if (k == "--frame-stats") a.frameStats = true;
    else if (k == "--headless") a.headless = true;
    else if (k == "--watch") a.watch = true;
    else if (k == "--verbose") Log::setLevel(LogLevel::Debug);
    else if (k == "--check") {
      a.check = true;
      // The folder is optional: rfind with position 0 is a prefix test, so "--check --verbose"
      // leaves checkDir empty and --verbose is read as an option on the next turn.
      if (i + 1 < v.size() && v[i + 1].rfind("--", 0) != 0) a.checkDir = v[++i];
    } else if (k == "--scene") { if (!value(a.scene)) return false; }
    else if (k == "--frames") { if (!number(1, 100000000, n)) return false; a.frames = static_cast<long>(n); }
    else if (k == "--seed") { if (!number(0, INT64_MAX, n)) return false; a.setup.seed = n; }
    else if (k == "--monkey") { if (!number(1, 1000000000, a.monkey)) return false; }
    else if (k == "--all-scenes") a.allScenes = true;
    else if (k == "--failure-dir") { if (!value(a.failureDir)) return false; }
    else if (k == "--max-frame-ms") { if (!number(1, 600000, a.maxFrameMs)) return false; }
    else if (k == "--max-load-ms") { if (!number(1, 600000, a.maxLoadMs)) return false; }
    else if (k == "--script") { if (!value(a.h.scriptPath)) return false; }
    else if (k == "--screenshot") { if (!value(a.h.screenshotPath)) return false; }
    else if (k == "--at-frame") { if (!number(0, 100000000, n)) return false; a.h.screenshotFrame = static_cast<long>(n); }
    else if (k == "--record") { if (!value(a.h.recordPath)) return false; }
    else if (k == "--replay") { if (!value(a.h.replayPath)) return false; }
    else if (k == "--content") { if (!value(a.setup.contentDir)) return false; }
    else if (k == "--generated") { if (!value(a.setup.generatedDir)) return false; }
    else if (k == "--data") { if (!value(a.setup.dataDir)) return false; }
    else if (k == "--safe-area") { std::string s; if (!value(s) || !parseSafeArea(s, a.setup, err)) return false; }
    else if (k == "--ads") { if (!value(a.setup.ads)) return false; if (a.setup.ads != "none" && a.setup.ads != "demo") return err = "--ads takes none or demo", false; }
    else if (k == "--log") {
      std::string l;
      if (!value(l)) return false;
      if (l == "debug") Log::setLevel(LogLevel::Debug);
      else if (l == "info") Log::setLevel(LogLevel::Info);
      else if (l == "warning") Log::setLevel(LogLevel::Warning);
      else if (l == "error") Log::setLevel(LogLevel::Error);
      else return err = "--log takes debug, info, warning or error", false;
    } else return err = "unknown option " + k, false;
  }
  // Has to stand before the monkey branch, which returns early and would skip it.
  if (a.watch && (a.check || a.monkey > 0 || !a.h.replayPath.empty()))
    return err = "--watch goes with the game in a window or a headless --scene run", false;
  // The monkey's length is counted in events, so it returns before the --frames rule below, which
  // would refuse it.
  if (a.monkey > 0) {
    if (!a.headless) return err = "--monkey goes with --headless", false;
    // Exactly one of the two must be given. With neither, both sides are true; with both, both
    // sides are false; either way they are equal and the run is refused.
    if (a.scene.empty() == !a.allScenes) return err = "--monkey needs --scene NAME or --all-scenes", false;
    return true;
  }
  // A replay needs neither --scene nor --frames.
  const bool replay = !a.h.replayPath.empty();
  if (a.headless && a.scene.empty() && !replay) return err = "--headless needs --scene NAME", false;
  if (a.headless && a.frames < 0 && !replay) return err = "--headless needs --frames N", false;
  // Frames count from 0: with --frames 100 the last is 99, so --at-frame 99 passes and 100 is
  // refused. Without --frames there is no end to compare with.
  if (a.h.screenshotFrame >= 0 && a.frames >= 0 && a.h.screenshotFrame >= a.frames)
    return err = "--at-frame " + std::to_string(a.h.screenshotFrame) + " is past the last frame (--frames " +
                 std::to_string(a.frames) + " ends at frame " + std::to_string(a.frames - 1) + ")", false;
  if (a.h.screenshotFrame >= 0 && a.h.screenshotPath.empty()) return err = "--at-frame goes with --screenshot", false;
  if (a.frameStats && (a.headless || a.check)) return err = "--frame-stats goes with the window", false;
  if (!a.headless && (!a.h.scriptPath.empty() || !a.h.screenshotPath.empty() || a.frames >= 0))
    return err = "--script, --screenshot and --frames go with --headless", false;
  return true;
}

// --watch: live reload of the content the engine was set up with. nullptr (and one line
// saying why) when the files cannot be watched.
std::unique_ptr<LiveReload> startLiveReload() {
  // Takes its folders from assets(), so it is called only once the engine has been set up.
  auto r = std::make_unique<LiveReload>(assets().sourceRoot(), assets().generatedRoot(), findRebuildTools());
  std::string err;
  if (r->start(err)) return r;
  std::fprintf(stderr, "boomanor: %s\n", err.c_str());
  return nullptr;
}
}  // namespace

// Picks one mode in a fixed order: help, version, check, headless, window. The first that applies
// wins, so --check together with --headless runs the check. Returns 2 for a bad command line or a
// watch that cannot start, 1 for a failed check or monkey run; runHeadless and runDesktop supply
// their own codes.
int runProgram(int argc, char** argv) {
  Args a;
  std::string err;
  if (!parseArgs(argc, argv, a, err)) {
    std::fprintf(stderr, "boomanor: %s\n%s", err.c_str(), kUsage);
    return 2;
  }
  if (a.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (a.version) {
    const DataFolders data = findDataFolders();
    std::printf("boomanor %s\ndata: %s and %s (%s)\n", BM_VERSION, data.content.c_str(), data.generated.c_str(),
                data.from.c_str());
    return 0;
  }
  if (a.check) {
    a.setup.headless = true;
    // A folder given to --check wins over --content.
    if (!a.checkDir.empty()) a.setup.contentDir = a.checkDir;
    setupEngine(a.setup);
    int errors = checkContent(a.setup.contentDir.empty() ? defaultContentDir() : a.setup.contentDir, std::cout);
    // The reach check opens its own sessions from the same setup, so the engine used for the
    // content check is dropped first.
    Engine::reset();
    // Only content that loads can be played for the reach check.
    if (errors == 0) errors += checkReachOfScenes(a.setup, std::cout);
    std::cout << (errors == 0 ? "content OK\n" : std::to_string(errors) + " error(s)\n");
    Engine::reset();
    return errors == 0 ? 0 : 1;
  }
  if (a.headless) {
    // A headless run never touches the player's own settings: without --data they go to a
    // throw-away folder that ends with the run.
    HeadlessSession run(a.setup, a.monkey > 0 ? "monkey" : "headless");
    // The session lives until this block returns, so both the monkey and runHeadless play inside
    // it.
    if (!run.ok()) return 1;
    if (a.monkey > 0) {
      MonkeyOptions m;
      m.events = static_cast<long>(a.monkey);
      // --seed accepts 0 and up, so a negative value means none was given. The monkey then uses 1,
      // while a plain headless run uses 0.
      m.seed = a.setup.seed >= 0 ? static_cast<uint64_t>(a.setup.seed) : 1;
      m.failureDir = a.failureDir;
      // Without --ads the default in MonkeyOptions stands.
      if (!a.setup.ads.empty()) m.ads = a.setup.ads;
      // Milliseconds to seconds: the defaults of 100 and 700 become 0.1 and 0.7.
      m.limits.maxFrameSeconds = static_cast<double>(a.maxFrameMs) / 1000.0;
      m.limits.maxLoadSeconds = static_cast<double>(a.maxLoadMs) / 1000.0;
      if (a.allScenes) {
        for (int i = 0; i < scenes().sceneCount(); ++i) m.scenes.push_back(scenes().sceneName(i));
      } else {
        m.scenes.push_back(a.scene);
      }
      // Progress goes to stderr, which leaves stdout to the summary below.
      const MonkeyReport r = runMonkey(m, std::cerr);
      std::cout << "monkey: seed " << m.seed << ", " << r.events << " events, " << r.frames << " frames, "
                << r.sceneLoads << " scene loads, " << r.idleStretches << " idle stretches, " << r.seconds << " s, worst frame " << r.worstFrameSeconds * 1000
                << " ms: " << (r.failed ? "FAILED" : "ok") << "\n";
      if (r.failed) std::cout << r.failure << "replay: " << r.replayPath << "\n";
      return r.failed ? 1 : 0;
    }
    // parseArgs has already put the script, screenshot, record and replay settings into a.h; these
    // are the remaining ones.
    a.h.scene = a.scene;
    a.h.frames = a.frames;
    a.h.limits.maxFrameSeconds = static_cast<double>(a.maxFrameMs) / 1000.0;
    a.h.limits.maxLoadSeconds = static_cast<double>(a.maxLoadMs) / 1000.0;
    a.h.seed = a.setup.seed >= 0 ? static_cast<uint64_t>(a.setup.seed) : 0;
    // Declared outside the if because the frame callback holds a reference to it and is used while
    // runHeadless runs.
    std::unique_ptr<LiveReload> reload;
    if (a.watch) {
      if (!(reload = startLiveReload())) return 2;
      // Someone is editing while it runs: real time, and every line out as it is made.
      std::cout << std::unitbuf;
      auto next = std::chrono::steady_clock::now();
      a.h.beforeFrame = [&reload, next](long) mutable {
        // The deadline moves on by one step per call, whatever the frame took, so delays do not
        // add up. Were the step 20 ms, a 30 ms frame would be followed by no sleep, and the next
        // deadline would come 10 ms after that frame's end.
        next += std::chrono::microseconds(static_cast<long long>(Time::kFixedStep * 1e6));
        std::this_thread::sleep_until(next);
        reload->poll();
      };
    }
    return runHeadless(a.h, std::cout);
  }
  setupEngine(a.setup);
  addGameDebugViews();
  DesktopOptions d;
  d.fullscreen = a.fullscreen;
  d.appId = "org.boomanor.BooManor";
  d.iconFile = assets().generatedPath("icon.png");
  // Sound and the first scene wait for the window: without a display the program says so in
  // one line and touches nothing else.
  d.onWindowOpen = [&a] {
    if (!a.mute) audio().openDevice();
    // Without --scene the game opens with the first scene in the scene list.
    const std::string first = a.scene.empty() ? scenes().sceneName(0) : a.scene;
    std::string errors;
    if (scenes().loadSceneNow(first, errors)) return true;
    std::fprintf(stderr, "boomanor: cannot load scene \"%s\":\n%s\n", first.c_str(), errors.c_str());
    return false;
  };
  d.busy = [] { return game::roomIsBusy(); };
  std::unique_ptr<LiveReload> reload;
#if defined(__EMSCRIPTEN__)
  // A page's frames run after this function has returned: nothing here may be watched.
  if (a.watch) {
    std::fputs("boomanor: --watch needs the desktop build\n", stderr);
    return 2;
  }
#endif
  if (a.watch) {
    if (!(reload = startLiveReload())) return 2;
    d.beforeFrame = [&reload] { reload->poll(); };
  }
  const int code = runDesktop(d);
  // Returns before Engine::reset(), because the page still needs the engine.
  if (code == kDesktopRunsInBrowser) return 0;  // the game goes on in the page
  if (a.frameStats) {
    // A reference to the renderer's own counters, so they are printed before the engine is reset.
    const Renderer::FrameStats& s = renderer().frameStats();
    std::printf("frames: %lld stepped, %lld compared, %lld drawn, %lld presented; drawing %.2f s (%.2f ms a drawn frame)\n",
                s.stepped, s.compared, s.drawn, s.presented, s.drawSeconds,
                s.drawn > 0 ? s.drawSeconds * 1000.0 / static_cast<double>(s.drawn) : 0.0);
  }
  Engine::reset();
  return code;
}

}  // namespace bm
