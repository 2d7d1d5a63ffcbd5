// The scene service: the catalogue of scenes, loading (at the end of the frame, now, or in
// the background), and making objects from templates or copies of live objects.
//
// A scene that fails to load (any error in its file or the templates it uses) logs every
// error and leaves the current scene as it was: nothing of a half-read file ever runs.
// Loading replaces the scene: World::unloadScene() (persistent objects stay), then
// Engine::sceneUnloaded(), then the new file's objects; their onCreate runs once every
// object and field of the file exists. File format: content/README.md.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/SceneTemplate.h"

namespace bm {

class SceneBuild;

// A background load. Stays valid for the life of the scene service.
struct AsyncLoad {
  std::string sceneName;
  float progress = 0;    // 0..1; 1 once the new scene is in
  bool isDone = false;   // finished: swapped in, or failed (then `failed` and `errors`)
  bool failed = false;
  std::string errors;
};

class SceneManager : public Service {
 public:
  static constexpr ServiceSlot kSlot = ServiceSlot::Scenes;

  SceneManager();
  ~SceneManager() override;
  void onPhase(Phase p) override;

  // ---- catalogue: content/scenes/catalogue.json {"scenes": ["TitleScene", ...]} ----
  // Read on first use; false (and every call below sees an empty catalogue) if it is bad.
  bool loadCatalogue(std::string& error);
  int sceneCount();
  std::string sceneName(int buildIndex);  // "" when out of range
  int buildIndexOf(const std::string& name);  // -1 when not in the catalogue

  // ---- loading ----
  // At Phase::EndFrame of this frame. A later request in the same frame wins.
  void loadScene(const std::string& name);
  void loadScene(int buildIndex);
  // Built a few objects per frame under a hidden, inactive root object named "~building"
  // (no hook of its objects runs; world finds of active objects never see them); the old
  // scene keeps running until the new one is complete, then both are swapped in one go.
  AsyncLoad& loadSceneAsync(const std::string& name);
  AsyncLoad& loadSceneAsync(int buildIndex);
  // Now. false with every error in `errors` (the current scene stays).
  bool loadSceneNow(const std::string& name, std::string& errors);
  bool loadSceneNow(int buildIndex, std::string& errors);

  // ---- a scene's pictures and sounds (ScenePackages.h) ----
  // A load asked for at the end of a frame, or in the background, waits until the scene's
  // package is in: the current scene (a loading screen) goes on meanwhile. loadSceneNow
  // fails on a scene whose package is not in.
  const std::string& waitingFor() const { return waitingFor_; }  // "" when nothing waits
  void retryWaiting();   // fetch a failed package again; the load still waits
  // The waiting load is dropped: the child stays in the current scene, or, when that is a
  // loading screen (markCurtain), goes back to the scene before it.
  void giveUpWaiting();
  // The active scene only leads on to another (a loading screen).
  void markCurtain();

  int activeBuildIndex() const { return activeIndex_; }  // -1 before any load / not catalogued
  std::string activeSceneName() const { return activeName_; }
  // Errors of the last load that failed ("" after a good one).
  const std::string& lastErrors() const { return lastErrors_; }

  // Objects built per frame by a background load.
  void setAsyncBudget(int objectsPerFrame) { asyncBudget_ = objectsPerFrame > 0 ? objectsPerFrame : 1; }

  // ---- making objects at run time ----
  // From content/templates/NAME.json; the template's root transform is local to `parent`.
  // nullptr (errors logged) if the template is missing or bad.
  SceneObject* instantiate(const std::string& templateName, SceneObject* parent = nullptr);
  SceneObject* instantiate(const TemplateRef& tpl, SceneObject* parent = nullptr);
  // A copy of a live tree: names, tags, layers, active flags, transforms, and every
  // component's declared fields (run-time state is not copied). References that point
  // into the copied tree point into the copy; others are kept. Without a parent the copy
  // is a root at the original's world position, rotation and scale; with one, it takes the
  // original's local transform under the new parent.
  SceneObject* instantiate(SceneObject* original, SceneObject* parent = nullptr);

 private:
  bool nameOfIndex(int buildIndex, std::string& name, std::string& error);
  void stepAsync();
  void cancelAsync(const std::string& why);
  void swapIn(SceneBuild& build, const std::string& name);
  void finishFailedLoad(const std::string& name, const std::string& errors);
  bool packageIn(const std::string& name);
  void stopWaiting();

  std::vector<std::string> catalogue_;
  std::string cataloguePath_;  // read again when the content root changes
  bool catalogueRead_ = false;
  bool catalogueOk_ = false;
  std::string catalogueError_;
  std::string activeName_;
  std::string previousName_;
  std::string curtain_;
  std::string waitingFor_;
  int activeIndex_ = -1;
  std::string lastErrors_;
  int asyncBudget_ = 200;

  bool hasRequest_ = false;
  std::string requested_;
  std::deque<AsyncLoad> asyncOps_;
  AsyncLoad* asyncOp_ = nullptr;  // the running background load
  std::unique_ptr<SceneBuild> asyncBuild_;
};

inline SceneManager& scenes() { return Engine::get().service<SceneManager>(); }

}  // namespace bm
