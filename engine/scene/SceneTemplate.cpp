// The "template" kind: content/templates/NAME.json, read and parsed once.
#include "engine/scene/SceneTemplate.h"

#include "engine/assets/Assets.h"
#include "engine/assets/JsonFile.h"

namespace bm {

// Reads one template file by name into a SceneTemplate and registers that loader with Assets under
// the kind "template". Each failure returns null with a message in error, and the object is
// created only once the file has parsed to a JSON object.
std::shared_ptr<const void> loadSceneTemplate(const std::string& name, std::string& error) {
  // Keeps the path inside the templates folder: "ui/thread" is refused, while "thread" becomes
  // templates/thread.json.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." || name == "..") {
    error = "template \"" + name + "\": a template is named by its file name, without folders";
    return nullptr;
  }
  const std::string path = assets().sourcePath("templates/" + name + ".json");
  if (!Assets::fileExists(path)) {
    error = "missing template \"" + name + "\": no file " + path;
    return nullptr;
  }
  JsonFile f;
  std::string err;
  if (!f.load(path, err)) {
    error = err;
    return nullptr;
  }
  if (!f.doc.is_object()) {
    error = f.where("") + ": a template holds one object {\"name\": ..., \"components\": [...], ...}";
    return nullptr;
  }
  auto t = std::make_shared<SceneTemplate>();
  t->name = name;
  // The strings and the document are moved out of f, so f must not be used for messages after this
  // point.
  t->file = std::move(f.path);
  t->text = std::move(f.text);
  t->root = std::move(f.doc);
  return t;
}

void registerSceneTypes() { Assets::registerDefaultKind(AssetTraits<SceneTemplate>::kind, loadSceneTemplate); }

}  // namespace bm
