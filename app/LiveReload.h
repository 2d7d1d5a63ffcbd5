// Live reload (--watch): the running game follows its content as it is edited.
//
// Watches the content folder (scenes, templates, animation clips, SVG art, sound recipes)
// and the generated folder (the art and sounds the build makes from them). What changed
// is rebuilt in place, before the next frame:
//   - a picture (art/NAME.png, its hi-res tiles, art/manifest.json): the sprite and its
//     texture are read again; whatever shows it shows the new one;
//   - a sound (sounds/NAME.wav, music/NAME.ogg): read again by the next voice playing it;
//   - art/NAME.svg, sounds/NAME.sfx, sounds/voice/NAME.txt or music/NAME.score: the build's
//     own steps for that one file run (the
//     commands CMake runs, named by the build folder's boomanor-rebuild.txt), in the
//     background; its outputs then arrive as above;
//   - the active scene's file, a template or an animation clip: the scene is loaded again,
//     and the camera put back where it was. The debug overlay keeps its views.
// A file that fails (a JSON error, an SVG the converter refuses) is logged and shown on
// the screen with its place (FILE:LINE:COL where the file has one) until it loads again,
// and the game keeps running what it had: a failed scene load leaves the scene as it was,
// a sprite or a clip keeps its last good contents.
//
// Off unless --watch is given; a release package's menu entry never gives it.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/FileWatcher.h"

namespace bm {

// Where the build's content steps are (a build folder's boomanor-rebuild.txt, key=value lines).
struct RebuildTools {
  std::string cmake, rsvg, svgToPng, svgTiles, artManifest, synth;
  // Music and spoken lines (optional: without them scores and voices are not remade).
  std::string oggenc, text2wave, sox, speak, voiceWork, musicWork;
  bool known() const { return !cmake.empty() && !rsvg.empty() && !artManifest.empty() && !synth.empty(); }
};
// The file beside this build's boomanor-paths.txt; none (known() false) for an installed game.
RebuildTools findRebuildTools();
bool readRebuildTools(const std::string& file, RebuildTools& out, std::string& error);

class LiveReload {
 public:
  LiveReload(std::string contentDir, std::string generatedDir, RebuildTools tools);
  ~LiveReload();
  LiveReload(const LiveReload&) = delete;
  LiveReload& operator=(const LiveReload&) = delete;

  // Starts watching; false with a reason (the platform cannot watch, a folder is missing).
  bool start(std::string& error);
  // Once a frame, before it: takes the files finished since the last call and rebuilds.
  void poll();

  // What failed and is not fixed yet, one problem a line ("" when all is well); also the
  // debug overlay's notice.
  std::string problems() const;
  // Finished reloads of a scene since the start, and build steps still running.
  int sceneReloads() const { return sceneReloads_; }
  bool building() const { return !jobs_.empty(); }

 private:
  struct Job;
  void onContentFile(const std::string& rel, const std::string& path);
  void onGeneratedFile(const std::string& rel, const std::string& path);
  void reloadScene(const std::string& cause);
  void refreshPictures();
  void refreshSound(const std::string& name, const std::string& path);
  void retryFailedScene();
  void runSteps(const std::string& source, std::vector<std::vector<std::string>> steps);
  void checkJobs();
  void report(const std::string& file, const std::string& message, bool logged = false);
  void clear(const std::string& file);
  void showProblems();

  std::string content_, generated_;
  RebuildTools tools_;
  FileWatcher watcher_;
  std::vector<std::string> changedPictures_;
  bool manifestChanged_ = false;
  std::string sceneCause_;  // the file that asks for the scene to be loaded again
  bool restoreCamera_ = false;
  Vec3 cameraAt_;
  std::map<std::string, std::string> problems_;  // file -> what is wrong with it
  std::vector<std::unique_ptr<Job>> jobs_;
  int sceneReloads_ = 0;
};

}  // namespace bm
