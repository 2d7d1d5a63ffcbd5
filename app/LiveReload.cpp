// Live reload: the watcher's files turned into reloads, and the build's steps run for one file.
#include "app/LiveReload.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
// The build's steps run only where the game is made: a desktop with the build folder.
#if (defined(__linux__) && !defined(__ANDROID__)) || defined(__APPLE__)
#define BM_CAN_RUN_BUILD_STEPS 1
#include <spawn.h>
extern char** environ;
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/DataFolders.h"
#include "engine/anim/AnimationClip.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SpriteAsset.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTemplate.h"

namespace bm {

namespace fs = std::filesystem;

constexpr const char* kRebuildFile = "boomanor-rebuild.txt";

bool readRebuildTools(const std::string& file, RebuildTools& out, std::string& error) {
  std::string text;
  if (!Assets::readFile(file, text, error)) return false;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    const std::string line = text.substr(start, nl - start);
    start = nl + 1;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "cmake") out.cmake = value;
    else if (key == "rsvg") out.rsvg = value;
    else if (key == "svg_to_png") out.svgToPng = value;
    else if (key == "svg_tiles") out.svgTiles = value;
    else if (key == "artmanifest") out.artManifest = value;
    else if (key == "synth") out.synth = value;
    else if (key == "oggenc") out.oggenc = value;
    else if (key == "text2wave") out.text2wave = value;
    else if (key == "sox") out.sox = value;
    else if (key == "speak") out.speak = value;
    else if (key == "voice_work") out.voiceWork = value;
    else if (key == "music_work") out.musicWork = value;
  }
  if (!out.known()) return error = file + ": the build's tools are not all named", false;
  return true;
}

RebuildTools findRebuildTools() {
  RebuildTools t;
  const DataFolders d = findDataFolders();
  const fs::path from(d.from);
  if (from.filename() != kDataPathsFile) return t;  // an installed game: nothing to build with
  std::string ignored;
  readRebuildTools((from.parent_path() / kRebuildFile).string(), t, ignored);
  return t;
}

// One file's build steps, run one after another in the background; their output is kept
// for the message when one fails.
struct LiveReload::Job {
  std::string source;
  std::vector<std::vector<std::string>> steps;
  size_t next = 0;
  pid_t pid = -1;
  std::string outFile;
  bool again = false;  // saved again while building: start over once the running step ends
};

LiveReload::LiveReload(std::string contentDir, std::string generatedDir, RebuildTools tools)
    : content_(std::move(contentDir)), generated_(std::move(generatedDir)), tools_(std::move(tools)) {}

LiveReload::~LiveReload() {
  // A step still running is waited for (a second or two at the most): stopped half way, a
  // tool that writes its file in place would leave a damaged file that looks newer than
  // its source, which the next build would not remake.
  for (auto& j : jobs_) {
    if (j->pid > 0) ::waitpid(j->pid, nullptr, 0);
    std::error_code ec;
    fs::remove(j->outFile, ec);
  }
}

bool LiveReload::start(std::string& error) {
  if (!FileWatcher::available()) return error = "--watch: this platform cannot watch files", false;
  if (!watcher_.watch(content_, error) || !watcher_.watch(generated_, error)) return false;
  logInfo("watching " + content_ + " and " + generated_ + " for changes" +
          (tools_.known() ? "" : " (no build folder: SVG and sound recipes are not rebuilt)"));
  return true;
}

namespace {
// Starts one command with its output (both streams) into `outFile`; -1 when it cannot.
pid_t startStep(char* const* argv, const std::string& outFile) {
#if defined(BM_CAN_RUN_BUILD_STEPS)
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, argv[0], &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
#else
  (void)argv;
  (void)outFile;
  return -1;
#endif
}

// The part of `path` under `root`, or "" when it is not under it.
std::string under(const std::string& root, const std::string& path) {
  const std::string r = root.empty() || root.back() == '/' ? root : root + "/";
  return path.rfind(r, 0) == 0 ? path.substr(r.size()) : std::string();
}
bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
// "rooms/bed.json" with folder "rooms/" and extension ".json" -> "bed"; "" otherwise.
std::string nameIn(const std::string& rel, const std::string& folder, const std::string& ext) {
  if (rel.rfind(folder, 0) != 0 || !endsWith(rel, ext)) return "";
  const std::string name = rel.substr(folder.size(), rel.size() - folder.size() - ext.size());
  return name.find('/') == std::string::npos ? name : "";
}
}  // namespace

void LiveReload::poll() {
  checkJobs();
  // The frame after a reload ran the new scene's start (which places the camera): the
  // camera goes back where the developer had it.
  if (restoreCamera_) {
    restoreCamera_ = false;
    if (Camera* cam = Camera::main()) cam->object()->setPosition(cameraAt_);
  }
  for (const std::string& path : watcher_.poll()) {
    const std::string g = under(generated_, path);
    if (!g.empty()) onGeneratedFile(g, path);
    else if (const std::string c = under(content_, path); !c.empty()) onContentFile(c, path);
  }
  refreshPictures();
  if (!sceneCause_.empty()) reloadScene(sceneCause_);
  sceneCause_.clear();
}

void LiveReload::onContentFile(const std::string& rel, const std::string& path) {
  if (const std::string scene = nameIn(rel, "scenes/", ".json"); !scene.empty()) {
    // Another room's file is read fresh when that room is next visited.
    if (scene == scenes().activeSceneName()) sceneCause_ = path;
    return;
  }
  if (const std::string tpl = nameIn(rel, "templates/", ".json"); !tpl.empty()) {
    // Templates name other templates: every one is read again, and those that failed.
    for (const std::string& n : assets().loadedNames(AssetTraits<SceneTemplate>::kind))
      assets().forget(AssetTraits<SceneTemplate>::kind, n);
    assets().forgetFailures(AssetTraits<SceneTemplate>::kind);
    sceneCause_ = path;
    return;
  }
  if (const std::string clip = nameIn(rel, "anim/", ".json"); !clip.empty()) {
    assets().forget(AssetTraits<AnimationClip>::kind, clip);
    sceneCause_ = path;
    return;
  }
  if (const std::string svg = nameIn(rel, "art/", ".svg"); !svg.empty()) {
    if (!tools_.known()) return report(path, path + ": changed, but this game has no build folder to draw it with");
    const std::string art = generated_ + "/art";
    std::vector<std::string> manifest = {tools_.artManifest, art};
    std::vector<std::string> all;
    std::error_code ec;
    for (auto it = fs::directory_iterator(content_ + "/art", ec); !ec && it != fs::directory_iterator(); it.increment(ec))
      if (it->path().extension() == ".svg") all.push_back(it->path().string());
    std::sort(all.begin(), all.end());
    manifest.insert(manifest.end(), all.begin(), all.end());
    // The three commands the build runs for an SVG (content/CMakeLists.txt).
    runSteps(path, {{tools_.cmake, "-DRSVG=" + tools_.rsvg, "-DSVG=" + path, "-DPNG=" + art + "/" + svg + ".png", "-P",
                     tools_.svgToPng},
                    {tools_.cmake, "-DRSVG=" + tools_.rsvg, "-DTOOL=" + tools_.artManifest, "-DSVG=" + path,
                     "-DOUTDIR=" + art, "-DSTAMP=" + art + "/2x/" + svg + ".tiles", "-P", tools_.svgTiles},
                    manifest});
    return;
  }
  if (const std::string sfx = nameIn(rel, "sounds/", ".sfx"); !sfx.empty()) {
    if (!tools_.known()) return report(path, path + ": changed, but this game has no build folder to make it with");
    runSteps(path, {{tools_.synth, "sfx", path, generated_ + "/sounds/" + sfx + ".wav"}});
    return;
  }
  if (const std::string voice = nameIn(rel, "sounds/voice/", ".txt"); !voice.empty()) {
    if (tools_.speak.empty() || tools_.text2wave.empty() || tools_.sox.empty())
      return report(path, path + ": changed, but this game has no build folder to speak it with");
    std::error_code ec;
    fs::create_directories(tools_.voiceWork, ec);
    runSteps(path, {{tools_.cmake, "-DTXT=" + path, "-DWAV=" + generated_ + "/sounds/" + voice + ".wav",
                     "-DWORK=" + tools_.voiceWork, "-DTEXT2WAVE=" + tools_.text2wave, "-DSOX=" + tools_.sox, "-P",
                     tools_.speak}});
    return;
  }
  if (const std::string score = nameIn(rel, "music/", ".score"); !score.empty()) {
    if (!tools_.known() || tools_.oggenc.empty())
      return report(path, path + ": changed, but this game has no build folder to play it with");
    // As the build: the score to a WAV, encoded to Ogg beside the tune, moved over it.
    const std::string wav = tools_.musicWork + "/music_" + score + ".wav";
    const std::string ogg = generated_ + "/music/" + score + ".ogg";
    runSteps(path, {{tools_.synth, "score", path, wav},
                    {tools_.oggenc, "--quiet", "--quality=4", "--output=" + ogg + ".tmp", wav},
                    {tools_.cmake, "-E", "rename", ogg + ".tmp", ogg},
                    {tools_.cmake, "-E", "rm", "-f", wav}});
  }
}

void LiveReload::onGeneratedFile(const std::string& rel, const std::string& path) {
  if (rel == "art/manifest.json") {
    manifestChanged_ = true;
    return;
  }
  if (rel.rfind("art/", 0) == 0 && endsWith(rel, ".png")) {
    // art/NAME.png, art/2x/NAME.png or a hi-res tile art/2x/NAME.N.png
    std::string name = fs::path(rel).stem().string();
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.find_first_not_of("0123456789", dot + 1) == std::string::npos) name.resize(dot);
    if (std::find(changedPictures_.begin(), changedPictures_.end(), name) == changedPictures_.end())
      changedPictures_.push_back(name);
    return;
  }
  for (const char* folder : {"sounds/", "music/"})
    for (const char* ext : {".wav", ".ogg"})
      if (const std::string name = nameIn(rel, folder, ext); !name.empty()) return refreshSound(name, path);
}

void LiveReload::refreshPictures() {
  if (!manifestChanged_ && changedPictures_.empty()) return;
  Assets& a = assets();
  std::vector<std::string> names = changedPictures_;
  if (manifestChanged_) {
    const std::string manifest = generated_ + "/art/manifest.json";
    // Read first on its own: a broken manifest keeps every sprite as it was; a broken
    // entry keeps its own sprite as it was.
    std::string error, firstError;
    a.forget("art-manifest", "manifest");
    const std::vector<std::string> loaded = a.loadedNames(AssetTraits<SpriteAsset>::kind);
    if (a.hasKind("art-manifest") && !a.load("art-manifest", "manifest", error)) {
      firstError = error;
    } else {
      for (const std::string& n : loaded) {
        auto s = a.get<SpriteAsset>(n, error);
        const SpriteAsset before = s ? *s : SpriteAsset{};
        if (!a.refresh<SpriteAsset>(n, error)) {
          if (firstError.empty()) firstError = error;
          continue;
        }
        // Only a picture whose files or size changed is read again.
        if (s && (s->file != before.file || s->width != before.width || s->height != before.height ||
                  s->hiresTiles.size() != before.hiresTiles.size() ||
                  (!s->hiresTiles.empty() && s->hiresTiles[0].file != before.hiresTiles[0].file)))
          names.push_back(n);
      }
    }
    if (firstError.empty()) clear(manifest);
    else report(manifest, firstError);
    // A picture just drawn for the first time: whatever asked for it before may have it now.
    a.forgetFailures(AssetTraits<SpriteAsset>::kind);
    retryFailedScene();
  }
  for (const std::string& n : names) {
    std::string error;
    // Only pictures in use have a texture to drop; the others are read when first shown.
    const auto loaded = a.loadedNames(AssetTraits<SpriteAsset>::kind);
    if (std::find(loaded.begin(), loaded.end(), n) == loaded.end()) continue;
    if (auto s = a.get<SpriteAsset>(n, error)) renderer().forgetPicture(*s);
  }
  if (!changedPictures_.empty()) logInfo("live reload: " + std::to_string(changedPictures_.size()) + " picture(s) read again");
  changedPictures_.clear();
  manifestChanged_ = false;
}

void LiveReload::retryFailedScene() {
  // A scene (or a template or clip of it) that failed for want of a picture or a sound
  // tries again once one arrives.
  for (const auto& [file, message] : problems_) {
    const std::string rel = under(content_, file);
    if (rel.rfind("scenes/", 0) == 0 || rel.rfind("templates/", 0) == 0 || rel.rfind("anim/", 0) == 0) {
      sceneCause_ = file;
      return;
    }
  }
}

void LiveReload::refreshSound(const std::string& name, const std::string& path) {
  Assets& a = assets();
  a.forgetFailures(AssetTraits<AudioClip>::kind);
  retryFailedScene();
  const auto loaded = a.loadedNames(AssetTraits<AudioClip>::kind);
  audio().forgetClipFile(path);
  if (std::find(loaded.begin(), loaded.end(), name) == loaded.end()) return;
  std::string error;
  if (auto old = a.get<AudioClip>(name, error)) audio().forgetClipFile(old->file);
  if (!a.refresh<AudioClip>(name, error)) return report(path, error);
  clear(path);
  logInfo("live reload: sound \"" + name + "\" read again");
}

void LiveReload::reloadScene(const std::string& cause) {
  const std::string name = scenes().activeSceneName();
  if (name.empty()) return;
  Camera* cam = Camera::main();
  const bool hadCamera = cam != nullptr;
  if (cam) cameraAt_ = cam->object()->position();
  std::string errors;
  if (!scenes().loadSceneNow(name, errors)) {
    // The scene service has logged them; the old scene is still running.
    while (!errors.empty() && errors.back() == '\n') errors.pop_back();
    return report(cause, errors, true);
  }
  clear(cause);
  ++sceneReloads_;
  if (hadCamera) {
    if (Camera* now = Camera::main()) now->object()->setPosition(cameraAt_);
    restoreCamera_ = true;
  }
  logInfo("live reload: scene \"" + name + "\" loaded again (" + cause + " changed)");
}

void LiveReload::runSteps(const std::string& source, std::vector<std::vector<std::string>> steps) {
  for (auto& j : jobs_)
    if (j->source == source) {
      j->again = true;
      return;
    }
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "boomanor-rebuild-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return report(source, source + ": cannot run its build step (no temporary file)");
  ::close(fd);
  jobs_.push_back(std::make_unique<Job>(Job{source, std::move(steps), 0, -1, name.data()}));
  checkJobs();
}

void LiveReload::checkJobs() {
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    Job& j = **it;
    bool failed = false;
    if (j.pid > 0) {
      int status = 0;
      if (::waitpid(j.pid, &status, WNOHANG) == 0) {
        ++it;
        continue;  // still running
      }
      j.pid = -1;
      failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
      if (j.again) {
        j.again = false;
        j.next = 0;
        failed = false;
      }
    }
    if (!failed && j.next < j.steps.size()) {
      const std::vector<std::string>& cmd = j.steps[j.next++];
      std::vector<char*> argv;
      for (const std::string& s : cmd) argv.push_back(const_cast<char*>(s.c_str()));
      argv.push_back(nullptr);
      const pid_t pid = startStep(argv.data(), j.outFile);
      if (pid > 0) {
        j.pid = pid;
        ++it;
        continue;
      }
      failed = true;
    }
    if (failed) {
      std::string out, ignored;
      Assets::readFile(j.outFile, out, ignored);
      while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
      report(j.source, j.source + ": its build step failed" + (out.empty() ? std::string() : ":\n" + out));
    } else {
      clear(j.source);
    }
    std::error_code ec;
    fs::remove(j.outFile, ec);
    it = jobs_.erase(it);
  }
}

void LiveReload::report(const std::string& file, const std::string& message, bool logged) {
  auto& p = problems_[file];
  if (p != message && !logged) logError("live reload: " + message);
  p = message;
  showProblems();
}

void LiveReload::clear(const std::string& file) {
  if (problems_.erase(file)) showProblems();
}

std::string LiveReload::problems() const {
  std::string out;
  for (const auto& [file, message] : problems_) out += message + "\n";
  return out;
}

void LiveReload::showProblems() {
  std::string text = problems();
  if (!text.empty()) text = "live reload: the game runs the last good version\n" + text;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  renderer().debugOverlay().setNotice(text);
}

}  // namespace bm
