// Scene loading at the end of the frame, now or in the background, and run-time instances.
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/assets/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneBuild.h"
#include "engine/scene/ScenePackages.h"

namespace bm {

// Defaulted in this file, where SceneBuild is a complete type: destroying asyncBuild_ needs that.
SceneManager::SceneManager() = default;

SceneManager::~SceneManager() = default;

// Loads are served only in the EndFrame phase. A plain request comes before the background load,
// which gets no step in a frame where a request is pending, even one still waiting for its
// package.
void SceneManager::onPhase(Phase p) {
  if (p != Phase::EndFrame) return;
  if (hasRequest_) {
    if (!packageIn(requested_)) return;  // the current scene goes on until it is
    // Cleared before the load, not after: a failed load may call loadScene(previousName_) to leave
    // a loading screen, and that new request must survive.
    hasRequest_ = false;
    std::string errors;
    loadSceneNow(requested_, errors);  // a failure is logged and the scene stays
    return;
  }
  // Once asyncBuild_ exists the package was already in, so it is not asked for again on each step.
  if (asyncOp_ && (asyncBuild_ || packageIn(asyncOp_->sceneName))) stepAsync();
}

// ---------------------------------------------------------------- packages

bool SceneManager::packageIn(const std::string& name) {
  // A scene outside the catalogue has no package: its load fails as it always has.
  const PackageState state = buildIndexOf(name) < 0 ? PackageState::Ready : scenePackages().want(name);
  if (state == PackageState::Ready) {
    stopWaiting();
    return true;
  }
  // This is reached every frame while the package is on its way. Only a change of name logs and
  // reports the wait, and it first ends the wait for the earlier scene.
  if (waitingFor_ != name) {
    stopWaiting();
    waitingFor_ = name;
    logInfo("scene \"" + name + "\" waits for its pictures and sounds");
    scenePackages().waiting(name, true);
  }
  return false;
}

void SceneManager::stopWaiting() {
  if (waitingFor_.empty()) return;
  // The name is taken out and the member emptied first, so waitingFor_ already reads as "not
  // waiting" during the call below. A moved-from string has no guaranteed value, hence the
  // clear().
  const std::string name = std::move(waitingFor_);
  waitingFor_.clear();
  scenePackages().waiting(name, false);
}

void SceneManager::retryWaiting() {
  if (!waitingFor_.empty()) scenePackages().retry(waitingFor_);
}

// Drops both kinds of pending load. The request flag has to be cleared before the way back is
// chosen, because loadScene sets it again.
void SceneManager::giveUpWaiting() {
  if (waitingFor_.empty()) return;
  logWarning("scene \"" + waitingFor_ + "\" cannot come in now; the child stays where they were");
  stopWaiting();
  hasRequest_ = false;
  cancelAsync("its pictures and sounds could not be fetched");
  // A loading screen only leads on: the way back is to the scene before it.
  if (!curtain_.empty() && curtain_ == activeName_ && !previousName_.empty()) loadScene(previousName_);
}

// Marks the active scene as a loading screen. With "Load" marked and "A" before it, a failed load
// of "B" leads back to "A" instead of staying on "Load".
void SceneManager::markCurtain() { curtain_ = activeName_; }

// ---------------------------------------------------------------- catalogue

bool SceneManager::loadCatalogue(std::string& error) {
  const std::string path = assets().sourcePath("scenes/catalogue.json");
  // The result is cached per path, failure included, so the many lookups that come through here
  // neither read a broken file again nor repeat its error in the log.
  if (catalogueRead_ && path == cataloguePath_) {
    error = catalogueError_;
    return catalogueOk_;
  }
  catalogueRead_ = true;
  cataloguePath_ = path;
  catalogue_.clear();
  catalogueOk_ = false;
  catalogueError_.clear();
  JsonFile f;
  std::string err;
  if (!f.load(path, err)) {
    catalogueError_ = err;
  } else if (!f.doc.is_object() || !f.doc.contains("scenes") || !f.doc["scenes"].is_array()) {
    catalogueError_ = f.where("") + ": the catalogue is {\"scenes\": [\"FirstScene\", ...]}";
  } else {
    const Json& list = f.doc["scenes"];
    std::vector<std::string> problems;
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string at = f.where(std::string("/scenes").append(pointerIndex(i)));
      if (!list[i].is_string() || list[i].get<std::string>().empty() ||
          list[i].get<std::string>().find('/') != std::string::npos) {
        problems.push_back(at + ": expected a scene name, got " + detail::describe(list[i]));
        continue;
      }
      const std::string name = list[i].get<std::string>();
      // A repeated name is reported and still added, which does no harm: one problem is enough to
      // empty the whole list below.
      if (std::find(catalogue_.begin(), catalogue_.end(), name) != catalogue_.end())
        problems.push_back(at + ": scene \"" + name + "\" is listed twice");
      catalogue_.push_back(name);
    }
    if (problems.empty()) {
      catalogueOk_ = true;
    } else {
      for (auto& p : problems) catalogueError_ += (catalogueError_.empty() ? "" : "\n") + p;
      // All or nothing. A build index is a position in this list, so leaving out just the bad
      // entries would shift the ones after them.
      catalogue_.clear();
    }
  }
  if (!catalogueOk_) logError("scene catalogue: " + catalogueError_);
  error = catalogueError_;
  return catalogueOk_;
}

int SceneManager::sceneCount() {
  std::string e;
  loadCatalogue(e);
  return static_cast<int>(catalogue_.size());
}

// Returns "" for an index out of range or a catalogue that failed to load. Empty names are refused
// on reading, so "" cannot be a real scene, and nameOfIndex relies on that.
std::string SceneManager::sceneName(int buildIndex) {
  std::string e;
  loadCatalogue(e);
  return buildIndex >= 0 && buildIndex < static_cast<int>(catalogue_.size()) ? catalogue_[buildIndex] : "";
}

int SceneManager::buildIndexOf(const std::string& name) {
  std::string e;
  loadCatalogue(e);
  auto it = std::find(catalogue_.begin(), catalogue_.end(), name);
  return it == catalogue_.end() ? -1 : static_cast<int>(it - catalogue_.begin());
}

bool SceneManager::nameOfIndex(int buildIndex, std::string& name, std::string& error) {
  name = sceneName(buildIndex);
  if (!name.empty()) return true;
  error = "no scene with build index " + std::to_string(buildIndex) + " (the catalogue has " +
          std::to_string(catalogue_.size()) + ")";
  return false;
}

// ---------------------------------------------------------------- loading

void SceneManager::loadScene(const std::string& name) {
  // Only notes the request; onPhase carries it out. A second call before then replaces the first.
  hasRequest_ = true;
  requested_ = name;
}

void SceneManager::loadScene(int buildIndex) {
  std::string name, error;
  if (!nameOfIndex(buildIndex, name, error)) {
    logError("loadScene: " + error);
    return;
  }
  loadScene(name);
}

// Swaps scenes before returning, and cancels a background load even if this load then fails.
// Unlike a request through loadScene, it does not wait for a missing package but fails at once.
bool SceneManager::loadSceneNow(const std::string& name, std::string& errors) {
  cancelAsync("scene \"" + name + "\" was loaded before this one was ready");
  if (buildIndexOf(name) >= 0 && scenePackages().want(name) != PackageState::Ready) {
    errors = "scene \"" + name + "\": its pictures and sounds are not here yet";
    finishFailedLoad(name, errors);
    return false;
  }
  SceneBuild build(Engine::get().world());
  build.planScene(name);
  build.run();
  if (!build.ok()) {
    errors = build.errorText();
    build.discard(true);
    finishFailedLoad(name, errors);
    return false;
  }
  swapIn(build, name);
  errors.clear();
  return true;
}

bool SceneManager::loadSceneNow(int buildIndex, std::string& errors) {
  std::string name;
  if (!nameOfIndex(buildIndex, name, errors)) {
    finishFailedLoad(std::string("#").append(std::to_string(buildIndex)), errors);
    return false;
  }
  return loadSceneNow(name, errors);
}

AsyncLoad& SceneManager::loadSceneAsync(const std::string& name) {
  cancelAsync("scene \"" + name + "\" was asked for after this one");
  hasRequest_ = false;  // the later request wins
  asyncOps_.emplace_back();
  AsyncLoad& op = asyncOps_.back();
  op.sceneName = name;
  asyncOp_ = &op;
  return op;
}

AsyncLoad& SceneManager::loadSceneAsync(int buildIndex) {
  std::string name, error;
  if (!nameOfIndex(buildIndex, name, error)) {
    asyncOps_.emplace_back();
    AsyncLoad& op = asyncOps_.back();
    op.sceneName = std::string("#").append(std::to_string(buildIndex));
    // The caller gets an operation that is already finished and failed, so it can be polled like
    // any other. A background load already running is left alone.
    op.isDone = op.failed = true;
    op.errors = error;
    finishFailedLoad(op.sceneName, error);
    return op;
  }
  return loadSceneAsync(name);
}

// The first call plans, later calls each do up to asyncBudget_ of work, and the call that finishes
// also swaps the scene in. Errors are looked at only then, so that all of them are collected.
void SceneManager::stepAsync() {
  AsyncLoad& op = *asyncOp_;
  if (!asyncBuild_) {
    // Reading and checking the file is this frame's share of the work.
    asyncBuild_ = std::make_unique<SceneBuild>(Engine::get().world());
    asyncBuild_->planScene(op.sceneName);
    return;
  }
  const bool done = asyncBuild_->step(asyncBudget_);
  // Held at 0.99 even when the build reports 1, since the scene is not in until swapIn returns.
  op.progress = std::min(asyncBuild_->progress(), 0.99f);
  if (!done) return;
  // Detached before swapIn, which runs lifecycle hooks: a hook that starts another load would
  // otherwise reach this one through cancelAsync, mark it failed and discard the build being
  // released.
  auto build = std::move(asyncBuild_);
  asyncOp_ = nullptr;
  if (!build->ok()) {
    op.errors = build->errorText();
    op.failed = true;
    op.isDone = true;
    build->discard(true);
    finishFailedLoad(op.sceneName, op.errors);
    return;
  }
  swapIn(*build, op.sceneName);
  op.progress = 1;
  op.isDone = true;
}

void SceneManager::cancelAsync(const std::string& why) {
  if (!asyncOp_) return;
  asyncOp_->failed = true;
  asyncOp_->isDone = true;
  asyncOp_->errors = why;
  // There is no build yet if the load was still waiting for its package or its first step.
  if (asyncBuild_) asyncBuild_->discard(false);
  asyncBuild_.reset();
  asyncOp_ = nullptr;
}

void SceneManager::swapIn(SceneBuild& build, const std::string& name) {
  World& w = Engine::get().world();
  // The new scene's holder outlives the unload like a persistent object; then its
  // objects become roots and start, all in one lifecycle batch.
  w.keepAcrossLoads(build.holder());
  // Told while the old scene's objects still exist; sceneUnloaded follows once they have been
  // unloaded.
  Engine::get().sceneLeaving();
  w.unloadScene();
  Engine::get().sceneUnloaded();
  build.release(nullptr, true);
  // Reloading the active scene keeps the way back: after A, B, B the previous scene is still A,
  // not B. The names change after release, so hooks run there still see the old scene as active.
  if (name != activeName_) previousName_ = activeName_;
  curtain_.clear();
  activeName_ = name;
  activeIndex_ = buildIndexOf(name);
  lastErrors_.clear();
  Engine::get().sceneEntered();
}

void SceneManager::finishFailedLoad(const std::string& name, const std::string& errors) {
  lastErrors_ = errors;
  // A loading screen only leads on, so staying on it would leave the child before a full
  // bar for ever: the way back is to the scene before it (once; should that fail too, the
  // loading screen stays).
  const bool back = !curtain_.empty() && curtain_ == activeName_ && !previousName_.empty() && previousName_ != name;
  logError("scene \"" + name + "\" was not loaded (" +
           std::string(activeName_.empty() ? "there is no scene to go on with"
                       : back             ? "going back to \"" + previousName_ + "\""
                                          : "the current scene goes on") +
           "):\n" + errors);
  // Only a request, served at the next EndFrame phase. If that scene fails too, name equals
  // previousName_, back is false and the attempts end.
  if (back) loadScene(previousName_);
}

// ---------------------------------------------------------------- instances

namespace {
// Builds in one go, within the call. On failure nothing is attached to parent, the caller gets
// nullptr and the errors go to the log.
SceneObject* finishInstance(SceneBuild& build, SceneObject* parent, const std::string& what) {
  build.run();
  if (!build.ok()) {
    logError("cannot make " + what + ":\n" + build.errorText());
    build.discard(false);
    return nullptr;
  }
  auto roots = build.release(parent, false);
  return roots.empty() ? nullptr : roots.front();
}
}  // namespace

SceneObject* SceneManager::instantiate(const std::string& templateName, SceneObject* parent) {
  SceneBuild build(Engine::get().world());
  // The parent's path serves only for messages here; the instance is attached to the parent in
  // release.
  build.planTemplate(templateName, parent ? parent->path() : "");
  return finishInstance(build, parent, "template \"" + templateName + "\"");
}

SceneObject* SceneManager::instantiate(const TemplateRef& tpl, SceneObject* parent) {
  SceneBuild build(Engine::get().world());
  build.planTemplate(tpl, parent ? parent->path() : "");
  return finishInstance(build, parent, "template \"" + (tpl ? tpl->name : std::string("(none)")) + "\"");
}

SceneObject* SceneManager::instantiate(SceneObject* original, SceneObject* parent) {
  if (!original || original->isDestroying()) {
    logError("instantiate: no object to copy");
    return nullptr;
  }
  // Built in the original's own world, not the engine's current one.
  SceneBuild build(original->world());
  // With a parent the copy keeps its local transform, without one its world transform. For an
  // original at local (1,0,0) under an unrotated, unscaled object at (5,0,0), the copy gets local
  // (1,0,0) under the new parent, or stands at (6,0,0) as a root.
  build.planCopy(*original, parent != nullptr);
  return finishInstance(build, parent, "a copy of " + original->path());
}

}  // namespace bm
