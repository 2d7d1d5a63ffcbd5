// The SDL window, its events and the paced frame loop.
#include "engine/platform/DesktopApp.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"

extern "C" void bm_web_keep_sdl_helpers();  // packaging/web/library.js
#endif

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/platform/FileIO.h"
#include "engine/platform/FramePacer.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/Renderer.h"

namespace bm {

namespace {

constexpr const char* kNoDisplay =
    "boomanor: no display available; run headless instead: boomanor --headless --scene NAME --frames N\n";

class Desktop {
 public:
  explicit Desktop(const DesktopOptions& o) : opt_(o) {}

  int run() {
    // Touches must not also arrive as mouse clicks (and the mouse not as touches).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The window's class ties it to its menu entry (the desktop's task bar shows our icon
    // and name); someone who sets the variables themselves keeps theirs.
    if (!opt_.windowClass.empty()) SDL_setenv("SDL_VIDEO_X11_WMCLASS", opt_.windowClass.c_str(), 0);
    if (!opt_.appId.empty()) SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", opt_.appId.c_str(), 0);
#if defined(__ANDROID__)
    // The device's back key belongs to the game (it is the game's back key, behind which
    // the parental gate waits), and the house is only ever seen in landscape.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
#endif
#if defined(__linux__) && !defined(__ANDROID__)
    // No X or Wayland display named: say so before SDL probes for one (the probes print
    // lines of their own). A console display can still be asked for by SDL_VIDEODRIVER.
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
      std::fputs(kNoDisplay, stderr);
      return 1;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fputs(kNoDisplay, stderr);
      return 1;
    }
    // Without a display SDL falls back to drivers that show nothing; only someone who
    // asks for one by name (SDL_VIDEODRIVER=offscreen, for smoke tests) gets it.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                                      std::strcmp(driver, "evdev") == 0);
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (invisible && !(asked && SDL_strcasecmp(asked, driver) == 0)) {
      std::fputs(kNoDisplay, stderr);
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      return 1;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (opt_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(opt_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt_.width, opt_.height, flags);
    if (!window_) {
      std::fputs(kNoDisplay, stderr);
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      return 1;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    setIcon();
    std::string error;
    if (!renderer().useWindow(window_, opt_.vsync, error)) {
      std::fprintf(stderr, "boomanor: %s\n", error.c_str());
      shutdown();
      return 1;
    }
    updateSize();
    if (opt_.onWindowOpen && !opt_.onWindowOpen()) {
      shutdown();
      return 2;
    }
    loop();
#if defined(__EMSCRIPTEN__)
    return kDesktopRunsInBrowser;  // the page calls the frames from now on
#else
    shutdown();
    return 0;
#endif
  }

 private:
  using Clock = std::chrono::steady_clock;

  void setIcon() {
    if (opt_.iconFile.empty()) return;
    std::string why;
    SDL_RWops* rw = openForReading(opt_.iconFile, why);
    SDL_Surface* icon = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!icon) {
      logWarning("window icon " + opt_.iconFile + " cannot be read: " + (rw ? std::string(IMG_GetError()) : why));
      return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }

#if defined(__EMSCRIPTEN__)
  // A browser tab's code must return to the page between frames: the page calls one frame
  // per animation frame. A still picture drops to a slow timer tick (a sleep would be a
  // busy wait here) until the next event, which brings back the animation frames.
  void loop() {
    bm_web_keep_sdl_helpers();
    current = this;
    SDL_AddEventWatch(&Desktop::wakeOnEvent, this);
    EM_ASM({ if (Module.bmTrapBack) Module.bmTrapBack(); });
    // Returns at once. Not the "infinite loop" form: it throws through the callers, and with
    // WebAssembly exceptions that runs their destructors under a loop still running.
    emscripten_set_main_loop_arg(&Desktop::browserFrame, this, 0, 0);
  }

  static void browserFrame(void* self) {
    auto* d = static_cast<Desktop*>(self);
    if (d->step()) {
      if (d->frames_ == 2) EM_ASM({ if (Module.bmOnFirstFrame) Module.bmOnFirstFrame(); });
      const bool idle = d->idle();
      if (idle != d->ticking_) {
        d->ticking_ = idle;
        if (idle) emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kIdleTickMs);
        else emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
      }
      return;
    }
    emscripten_cancel_main_loop();
    SDL_DelEventWatch(&Desktop::wakeOnEvent, d);
    d->shutdown();
    EM_ASM({ if (Module.bmQuit) Module.bmQuit(); });
  }

 public:
  // Screen pixels (bottom-left origin, inside the view) to the page's CSS pixels.
  Vec2 toPage(Vec2 p) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float x = p.x + viewport_.x, y = viewport_.h - p.y + viewport_.y;
    return {x * static_cast<float>(ww) / static_cast<float>(std::max(1, drawW_)),
            y * static_cast<float>(wh) / static_cast<float>(std::max(1, drawH_))};
  }

  static inline Desktop* current = nullptr;  // the page's one window

 private:
  static int wakeOnEvent(void* self, SDL_Event*) {
    auto* d = static_cast<Desktop*>(self);
    if (d->ticking_) {
      d->ticking_ = false;
      emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    }
    return 0;
  }
#else
  void loop() {
    while (true) {
      // A still picture: sleep until something happens or the next slow tick (timers in
      // the game still run, a little later).
      if (idle()) SDL_WaitEventTimeout(nullptr, kIdleTickMs);
      if (!step()) break;
    }
  }
#endif

  bool idle() const {
    return renderer().unchangedFrames() >= kIdleAfterFrames && frames_ - lastEventFrame_ >= kIdleAfterFrames &&
           !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // One frame: events, the engine's frame, pacing. false when the loop is over.
  bool step() {
    const int frames = frames_++;
    const auto start = Clock::now();
    if (frames == 0) last_ = start;
    if (pumpEvents()) lastEventFrame_ = frames;
    if (quit_ || device().quitRequested()) return false;
    if (opt_.maxFrames > 0 && frames >= opt_.maxFrames) return false;
    const float dt = std::chrono::duration<float>(start - last_).count();
    last_ = start;
    if (opt_.beforeFrame) opt_.beforeFrame();
    renderer().holdDrawing(!pacer_.shouldDraw(paceFrame(start)));
    Engine::get().frame(opt_.frameSeconds > 0 ? opt_.frameSeconds : frames == 0 ? Time::kFixedStep : dt);
    const double busy = std::chrono::duration<double>(Clock::now() - start).count();
    renderer().debugOverlay().recordFrame(dt, static_cast<float>(busy - renderer().lastPresentSeconds()));
#if !defined(__EMSCRIPTEN__)
    // Without vsync (or a minimised window, which presents at once, or a frame that
    // presented nothing) the timer paces.
    const double cap = opt_.maxFps > 0 ? 1.0 / opt_.maxFps : 0.0;
    const bool paced = renderer().vsyncActive() && renderer().lastFrameDrawn() &&
                       !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED);
    if (!paced && cap > 0 && busy < cap)
      std::this_thread::sleep_for(std::chrono::duration<double>(cap - busy));
#endif
    return true;
  }

  FramePacer::Frame paceFrame(Clock::time_point now) {
    bool down = mouseDown_ || touched_;
    for (bool u : fingerUsed_) down = down || u;
    touched_ = false;
    return FramePacer::Frame{std::chrono::duration<double>(now.time_since_epoch()).count(), down,
                             opt_.busy && opt_.busy()};
  }

  // Returns true when there was any event.
  bool pumpEvents() {
    SDL_Event e;
    bool any = false;
    while (SDL_PollEvent(&e)) {
      any = true;
      switch (e.type) {
        case SDL_QUIT:
          quit_ = true;
          break;
        case SDL_APP_WILLENTERBACKGROUND:
          Engine::get().appStopping();  // a phone may end a program in the background unasked
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
            updateSize();
          else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                   e.window.event == SDL_WINDOWEVENT_RESTORED)
            renderer().invalidate();  // what was on screen may be gone
          else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            Engine::get().appStopping();
          else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            mouseDown_ = false;
            for (bool& u : fingerUsed_) u = false;
            input().cancelAll();
          }
          break;
        case SDL_KEYDOWN:
          if (e.key.repeat) break;
          touched_ = true;
          switch (e.key.keysym.sym) {
            case SDLK_ESCAPE: input().pressBack(); break;
            case SDLK_AC_BACK: input().pressBack(); break;
            case SDLK_F11: toggleFullscreen(); break;
            case SDLK_F1: renderer().debugOverlay().toggleColliders(); break;
            case SDLK_F2: renderer().debugOverlay().toggleStats(); break;
            case SDLK_F3: renderer().debugOverlay().toggleGrid(); break;
            default: break;
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          mouseDown_ = touched_ = true;
          SDL_CaptureMouse(SDL_TRUE);  // the release arrives even outside the window
          input().touchDown(0, fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
          input().touchMove(0, fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
          mouseDown_ = false;
          touched_ = true;
          SDL_CaptureMouse(SDL_FALSE);
          input().touchUp(0, fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
          touched_ = true;
          finger(e.tfinger);
          break;
        default:
          break;
      }
    }
    return any;
  }

  // Finger ids of the touch device become 1..Input::kMaxFinger (0 is the mouse).
  void finger(const SDL_TouchFingerEvent& f) {
    int slot = -1;
    for (int i = 1; i <= Input::kMaxFinger; ++i)
      if (fingerUsed_[i] && fingerIds_[i] == f.fingerId) slot = i;
    const Vec2 p = fromDrawable(f.x * static_cast<float>(drawW_), f.y * static_cast<float>(drawH_));
    if (f.type == SDL_FINGERDOWN) {
      if (slot < 0)
        for (int i = 1; i <= Input::kMaxFinger && slot < 0; ++i)
          if (!fingerUsed_[i]) slot = i;
      if (slot < 0) return;  // more fingers than we track
      fingerUsed_[slot] = true;
      fingerIds_[slot] = f.fingerId;
      input().touchDown(slot, p);
    } else if (slot >= 0 && f.type == SDL_FINGERMOTION) {
      input().touchMove(slot, p);
    } else if (slot >= 0) {
      fingerUsed_[slot] = false;
      input().touchUp(slot, p);
    }
  }

  // Window coordinates (top-left origin, window units) to screen pixels (bottom-left
  // origin, inside the view).
  Vec2 fromWindow(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    return fromDrawable(x * static_cast<float>(drawW_) / static_cast<float>(std::max(1, ww)),
                        y * static_cast<float>(drawH_) / static_cast<float>(std::max(1, wh)));
  }
  Vec2 fromDrawable(float x, float y) const {
    const Rect& vp = viewport_;
    return {x - vp.x, vp.h - (y - vp.y)};
  }

  void updateSize() {
    renderer().invalidate();
    viewport_ = renderer().viewport();
    renderer().outputSize(drawW_, drawH_);
    if (drawW_ <= 0 || drawH_ <= 0) SDL_GetWindowSize(window_, &drawW_, &drawH_);
    // A minimised window reports nothing useful; the screen keeps its last size.
    if (viewport_.w >= 1 && viewport_.h >= 1)
      screen().setSize(static_cast<int>(viewport_.w), static_cast<int>(viewport_.h));
  }

  void toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    updateSize();
  }

  void shutdown() {
    renderer().releaseTarget();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  DesktopOptions opt_;
  SDL_Window* window_ = nullptr;
  Rect viewport_;
  int drawW_ = 0, drawH_ = 0;
  bool quit_ = false;
  int frames_ = 0;
  int lastEventFrame_ = 0;
  Clock::time_point last_;
  bool ticking_ = false;  // the browser calls frames on a slow timer (idle)
  bool mouseDown_ = false;
  bool touched_ = false;  // a touch, a click or a key since the last frame
  FramePacer pacer_;
  bool fingerUsed_[Input::kMaxFinger + 1] = {};
  SDL_FingerID fingerIds_[Input::kMaxFinger + 1] = {};
};

}  // namespace

#if defined(__EMSCRIPTEN__)
// The browser's back (a phone's back key) while the game runs: the page keeps it in.
extern "C" EMSCRIPTEN_KEEPALIVE void bm_web_back() { input().pressBack(); }

// For the page's own tests: the running scene's name, and where on the page (CSS pixels
// from the top left) an object of the scene's interface is drawn: "x y", or "" when it is
// not there or not shown. The tests then touch that point like a finger would.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bm_web_scene() {
  static std::string name;
  name = scenes().activeSceneName();
  return name.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* bm_web_where(const char* path) {
  static std::string where;
  where.clear();
  const SceneObject* o = world().findPath(path ? path : "");
  const RectTransform* r = o && o->activeInHierarchy() ? o->getComponent<RectTransform>() : nullptr;
  if (r && Desktop::current) {
    const Rect box = r->rect();
    const Vec2 p = Desktop::current->toPage({box.x + box.w / 2, box.y + box.h / 2});
    where = std::to_string(p.x) + " " + std::to_string(p.y);
  }
  return where.c_str();
}
#endif

int runDesktop(const DesktopOptions& options) {
#if defined(__EMSCRIPTEN__)
  // In a browser the window outlives this call: it lasts as long as the page.
  auto* d = new Desktop(options);
  const int code = d->run();
  if (code != kDesktopRunsInBrowser) delete d;
  return code;
#else
  Desktop d(options);
  return d.run();
#endif
}

}  // namespace bm
