// The desktop front end: an SDL window drawn by the Renderer, mouse, touch and keys fed to
// Input, the window size fed to Screen, and the frame loop pacing Engine::frame.
//
// Keys: Escape = the back key; F11 toggles fullscreen; F1 / F2 the debug overlay.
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
  bool vsync = true;     // frames are also capped at maxFps when vsync is off or unavailable
  int maxFps = 60;
  int maxFrames = 0;     // > 0: quit after that many frames (smoke tests)
  // Runs once the window is up, before the first frame (open the sound device, load the
  // first scene): nothing of it happens when there is no display. false closes the window
  // and runDesktop returns 2.
  std::function<bool()> onWindowOpen;
};

// Runs until the window is closed or Device::quit() is called. Returns 0, 1 when no window
// could be opened (after printing one line saying how to run headless), or 2 when
// onWindowOpen refused to go on.
int runDesktop(const DesktopOptions& options);

}  // namespace bm
