// The content checker: every catalogued scene and every template, read into scratch worlds.
#include "engine/scene/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/SpriteAsset.h"
#include "engine/render/ImageFile.h"
#include "engine/render/SortingLayers.h"
#include "engine/scene/SceneBuild.h"

namespace bm {
namespace {

std::vector<std::string> jsonFilesIn(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    names.push_back(it->path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Checker {
 public:
  explicit Checker(std::ostream& out) : out_(out) {}
  void say(const std::string& e) {
    if (!seen_.insert(e).second) return;
    out_ << e << "\n";
    ++count_;
  }
  // Errors in template files are left to the template's own check, so each is said once.
  void build(SceneBuild& b, bool skipTemplateErrors) {
    b.run();
    for (size_t i = 0; i < b.errors().size(); ++i)
      if (!skipTemplateErrors || !b.errorInTemplate(i)) say(b.errors()[i]);
  }
  int count() const { return count_; }

 private:
  std::ostream& out_;
  std::unordered_set<std::string> seen_;
  int count_ = 0;
};

// Every picture the art manifest lists: the renderer would only find a broken one when it
// first draws it, as a blank where a toy should be.
void checkImages(Checker& check) {
  Assets& a = assets();
  const std::string path = a.generatedPath("art/manifest.json");
  JsonFile manifest;
  std::string err;
  if (!manifest.load(path, err)) {
    check.say(Assets::fileExists(path) ? err : path + ": the art manifest is missing (the content_assets target makes it)");
    return;
  }
  const Json* sprites = manifest.doc.is_object() && manifest.doc.contains("sprites") ? &manifest.doc["sprites"] : nullptr;
  if (!sprites || !sprites->is_object()) return;  // the sprite loader says what is wrong with it
  for (auto it = sprites->begin(); it != sprites->end(); ++it) {
    auto s = std::static_pointer_cast<const SpriteAsset>(a.load("sprite", it.key(), err));
    if (!s) {
      check.say(err);
      continue;
    }
    if (auto why = checkSpriteImage(*s); !why.empty()) check.say(manifest.where("/sprites" + pointerKey(it.key())) + ": " + why);
  }
}

}  // namespace

std::string checkSpriteImage(const SpriteAsset& s) {
  ImagePixels img;
  std::string why;
  if (!Assets::fileExists(s.file)) return "sprite \"" + s.name + "\": no image file " + s.file;
  if (!loadImagePixels(s.file, img, why)) return "sprite \"" + s.name + "\": image " + s.file + " cannot be decoded: " + why;
  if (img.width != s.width || img.height != s.height)
    return "sprite \"" + s.name + "\": image " + s.file + " is " + std::to_string(img.width) + "x" + std::to_string(img.height) +
           " pixels, the manifest says " + std::to_string(s.width) + "x" + std::to_string(s.height);
  return "";
}

std::string checkSortingLayers() {
  SortingLayers layers;
  std::string err;
  if (!layers.loadFile(assets().sourcePath("sorting_layers.json"), err)) return err;
  return "";
}

int checkContent(const std::string& contentDir, std::ostream& report) {
  return checkContent(contentDir, assets().generatedRoot(), report);
}

int checkContent(const std::string& contentDir, const std::string& generatedDir, std::ostream& report) {
  Assets& a = assets();
  a.setRoots(contentDir, generatedDir);
  Checker check(report);

  // The catalogue and the scene files must agree.
  const std::string catPath = a.sourcePath("scenes/catalogue.json");
  std::vector<std::string> catalogue;
  JsonFile cat;
  std::string err;
  if (!cat.load(catPath, err)) {
    check.say(err);
  } else if (!cat.doc.is_object() || !cat.doc.contains("scenes") || !cat.doc["scenes"].is_array()) {
    check.say(cat.where("") + ": the catalogue is {\"scenes\": [\"FirstScene\", ...]}");
  } else {
    for (auto it = cat.doc.begin(); it != cat.doc.end(); ++it)
      if (it.key() != "scenes") check.say(cat.where(pointerKey(it.key())) + ": unknown key \"" + it.key() + "\"");
    const Json& list = cat.doc["scenes"];
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string at = cat.where(std::string("/scenes").append(pointerIndex(i)));
      if (!list[i].is_string() || list[i].get<std::string>().empty()) {
        check.say(at + ": expected a scene name, got " + detail::describe(list[i]));
        continue;
      }
      const std::string name = list[i].get<std::string>();
      if (std::find(catalogue.begin(), catalogue.end(), name) != catalogue.end()) {
        check.say(at + ": scene \"" + name + "\" is listed twice");
        continue;
      }
      catalogue.push_back(name);
      if (!Assets::fileExists(a.sourcePath("scenes/" + name + ".json")))
        check.say(at + ": scene \"" + name + "\" has no file scenes/" + name + ".json");
    }
  }
  std::vector<std::string> scenes = catalogue;
  for (auto& f : jsonFilesIn(a.sourcePath("scenes"))) {
    if (f == "catalogue" || std::find(catalogue.begin(), catalogue.end(), f) != catalogue.end()) continue;
    check.say(a.sourcePath("scenes/" + f + ".json") + ": scene \"" + f + "\" is not in the catalogue");
    scenes.push_back(f);
  }

  if (auto e = checkSortingLayers(); !e.empty()) check.say(e);
  checkImages(check);

  int sceneCount = 0;
  for (auto& name : scenes) {
    if (!Assets::fileExists(a.sourcePath("scenes/" + name + ".json"))) continue;
    World scratch;  // nothing here ever becomes active: no behaviour runs
    SceneBuild b(scratch);
    b.planScene(name);
    check.build(b, true);
    ++sceneCount;
  }
  const auto templates = jsonFilesIn(a.sourcePath("templates"));
  for (auto& name : templates) {
    World scratch;
    SceneBuild b(scratch);
    b.planTemplate(name);
    check.build(b, false);
  }
  report << "checked " << sceneCount << " scene" << (sceneCount == 1 ? "" : "s") << " and " << templates.size()
         << " template" << (templates.size() == 1 ? "" : "s") << ": " << check.count() << " error"
         << (check.count() == 1 ? "" : "s") << "\n";
  return check.count();
}

}  // namespace bm
