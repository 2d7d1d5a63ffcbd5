// The desktop front end: an SDL window drawn by the Renderer, mouse, touch and keys fed to
// Input, the window size fed to Screen, and the frame loop pacing Engine::frame.
//
// Keys: Escape = the back key; F11 toggles fullscreen; F1 / F2 / F3 the debug overlay.
//
// Paced: at rest, with only ambient motion in the room, frames are drawn at a lower rate
// (FramePacer); the logic still steps every frame.
// Idle: a frame whose picture is the same as the one on screen is not drawn (see
// Renderer), and after a short run of such frames the loop sleeps until an event arrives
// or the next slow tick (kIdleTickMs), so a still room costs almost nothing. Any input,
// a window change or a frame that draws something new brings back the full rate.
// The view keeps the camera's height in world units at any window shape; windows
// narrower than 4:3 or wider than 21:9 get black bars so a room is never stretched.
#pragma once
#include <functional>
#include <string>

namespace bm {

struct DesktopOptions {
  std::string title = "Boo Manor";
  int width = 1280;      // window size at first (window units; drawn at the drawable size)
  int height = 720;
  bool fullscreen = false;
  std::string windowClass = "boomanor";   // X11 WM_CLASS (the .desktop StartupWMClass)
  std::string appId;                     // Wayland app id (the .desktop file's name)
  std::string iconFile;                  // PNG for the window's icon; "" = none
  bool vsync = true;     // frames are also capped at maxFps when vsync is off or unavailable
  int maxFps = 60;
  int maxFrames = 0;     // > 0: quit after that many frames (smoke tests)
  // > 0: every frame steps the game by this much, whatever the clock says (tests that take
  // screenshots between frames, which would otherwise make the next step long).
  float frameSeconds = 0;
  // Whether something other than the room's ambient motion moves (see FramePacer): while
  // it does, and for a while after every touch, each frame is drawn; otherwise the
  // ambient rate. Empty: nothing but touches counts.
  std::function<bool()> busy;
  // Runs once the window is up, before the first frame (open the sound device, load the
  // first scene): nothing of it happens when there is no display. false closes the window
  // and runDesktop returns 2.
  std::function<bool()> onWindowOpen;
  // Runs before every frame (live reload looks for changed files here).
  std::function<void()> beforeFrame;
};

// Runs until the window is closed or Device::quit() is called. Returns 0, 1 when no window
// could be opened (after printing one line saying how to run headless), or 2 when
// onWindowOpen refused to go on. In a browser it returns kDesktopRunsInBrowser once the
// first scene is up: the page calls the frames after that, and the caller must leave the
// engine as it is.
constexpr int kDesktopRunsInBrowser = -1;
int runDesktop(const DesktopOptions& options);

// Unchanged frames in a row before the loop slows to idle ticks, and the tick.
constexpr int kIdleAfterFrames = 30;
constexpr int kIdleTickMs = 100;

}  // namespace bm
