// Building objects from scene and template files (format: content/README.md).
//
// A build works in three stages, so that a background load can spread it over frames:
//   plan    read the file and every template it uses, check the structure, and list the
//           objects, components and field values to make (no object exists yet);
//   create  make every object and component, under a hidden holder object that is inactive,
//           so no lifecycle hook runs while the file is half made;
//   fields  read every component's fields: every object of the file exists by now, so a
//           reference may point forward in the file.
// Every error is collected (the build goes on to find the others). The caller then either
// releases the built roots (one lifecycle batch: onCreate runs once everything exists) or
// discards them; nothing of a failed build ever runs.
#pragma once
#include <climits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/scene/SceneTemplate.h"

namespace bm {

class SceneBuild {
 public:
  // Objects nested deeper than this (templates included) are refused with their place.
  static constexpr int kMaxObjectDepth = 64;

  explicit SceneBuild(World& world);
  ~SceneBuild();  // discards whatever was built and not released
  SceneBuild(const SceneBuild&) = delete;
  SceneBuild& operator=(const SceneBuild&) = delete;

  // ---- what to build: call one, once ----
  // content/scenes/NAME.json, through the Assets service's source root.
  void planScene(const std::string& sceneName);
  // A scene from text (tests, benchmarks); `path` is only used in messages.
  void planSceneText(const std::string& sceneName, const std::string& path, std::string text);
  // One instance of a template. `parentPath` only prefixes object paths in messages.
  void planTemplate(const std::string& templateName, const std::string& parentPath = "");
  void planTemplate(const TemplateRef& tpl, const std::string& parentPath = "");
  // A copy of a live tree. With `keepLocal` the root takes the original's local transform
  // (it goes under a new parent); otherwise its world transform.
  void planCopy(SceneObject& original, bool keepLocal);

  // ---- building ----
  // Does up to `budget` objects or components' worth of work; true once done.
  bool step(int budget = INT_MAX);
  void run() { step(INT_MAX); }
  bool done() const { return stage_ == Stage::Done; }
  bool ok() const { return errors_.empty(); }
  float progress() const;
  const std::vector<std::string>& errors() const { return errors_; }
  std::string errorText() const;  // one error a line
  // True when error i sits in a template file (the same for every use of the template).
  bool errorInTemplate(size_t i) const { return i < inTemplate_.size() && inTemplate_[i]; }

  // ---- result ----
  SceneObject* holder() const { return holder_.get(); }
  std::vector<SceneObject*> roots() const;  // the built top-level objects, in file order
  size_t objectCount() const { return nodes_.size(); }
  // Moves the built roots under `parent` (nullptr: they become roots, and the ones marked
  // persistent are kept across loads) in one lifecycle batch, and drops the holder
  // (destroyed now when `flushHolder`, else at the end of the frame).
  std::vector<SceneObject*> release(SceneObject* parent, bool flushHolder);
  // Destroys what was built (at the end of the frame, or now when `flush`).
  void discard(bool flush);

 private:
  enum class Stage { Create, Fields, Done };
  enum class Mode { Scene, Template, Copy };
  struct Source {
    std::string path;
    const std::string* text = nullptr;  // for lines in messages; may be null
    bool isTemplate = false;
    bool label = false;  // not a file: `path` says what was asked for
  };
  struct Use {  // a {"template": ...} node applied to the root of what it makes
    const Json* json;
    int src;
    std::string ptr;
  };
  struct Node {
    int parent = -1;
    std::string name, tag = "Untagged";
    int layer = 0;
    bool active = true, persistent = false;
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    std::vector<int> comps;
    std::vector<int> children;
    std::string path;  // for messages
    ObjectRef object;
  };
  struct CompTask {
    int node = 0;
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::weak_ptr<Component> comp;
  };
  struct Read {
    int comp;
    const Json* fields;
    int src;
    std::string ptr;
    int base;  // node that "./" paths count from; -1 outside templates
    bool isOverride;
  };
  class Context;

  int addSource(std::string path, const std::string* text, bool isTemplate, bool label = false);
  void planObject(const Json& j, int src, const std::string& ptr, int parent, int base,
                  std::vector<std::string>& stack, const std::vector<Use>& uses);
  void planUse(const Json& j, int src, const std::string& ptr, int parent, int base,
               std::vector<std::string>& stack, std::vector<Use> uses);
  bool readObjectKeys(Node& n, const Json& j, int src, const std::string& ptr, bool isUse, bool topLevel);
  void planComponent(const Json& c, int node, int src, const std::string& ptr, int base);
  void planOverrides(const Use& u, int node);
  void planRoots(const Json& objects, int src, const std::string& ptr);
  void createNext();
  void readNext();
  SceneObject* resolve(const std::string& path, int src, int base, std::string& note);
  void error(int src, const std::string& ptr, const std::string& objPath, const std::string& what,
             const std::string& message);
  void rawError(std::string message);
  std::string where(int src, const std::string& ptr) const;

  World& world_;
  Mode mode_ = Mode::Scene;
  Stage stage_ = Stage::Create;
  ObjectRef holder_;
  std::string pathPrefix_;
  std::vector<Source> sources_;
  std::vector<std::shared_ptr<const void>> keep_;  // templates whose JSON nodes point into
  std::vector<std::unique_ptr<Json>> ownedJson_;
  std::vector<std::unique_ptr<std::string>> ownedText_;
  std::vector<Node> nodes_;
  std::vector<int> rootNodes_;
  std::vector<CompTask> comps_;
  std::vector<Read> reads_;
  size_t nextNode_ = 0, nextRead_ = 0;
  std::unordered_map<std::string, int> copyPaths_;  // copy: original's (unique) path -> node
  std::vector<std::string> errors_;
  std::vector<bool> inTemplate_;
  std::unordered_set<std::string> seen_;
  bool planned_ = false;
};

}  // namespace bm
