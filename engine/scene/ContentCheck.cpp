// The content checker: every catalogued scene and every template, read into scratch worlds.
#include "engine/scene/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <unordered_set>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/SpriteAsset.h"
#include "engine/render/ImageFile.h"
#include "engine/render/SortingLayers.h"
#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneBuild.h"
#include "engine/ui/Button.h"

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
    if (!s) continue;  // a broken entry: said where a scene names it
    if (auto why = checkSpriteImage(*s); !why.empty()) check.say(manifest.where("/sprites" + pointerKey(it.key())) + ": " + why);
  }
}

// Every way out of a scene that its file names (a field holding a scene's name, a button
// bound to an operation that always leaves for one scene) must lead to a catalogued scene:
// otherwise a child's tap would end on a load that fails and a screen that stays put.
void checkWaysOut(Checker& check, const std::string& file, const std::vector<SceneObject*>& roots,
                  const std::vector<std::string>& catalogue) {
  auto listed = [&](const std::string& name) {
    return std::find(catalogue.begin(), catalogue.end(), name) != catalogue.end();
  };
  std::vector<std::pair<SceneObject*, std::string>> todo;
  for (auto* r : roots) todo.emplace_back(r, r->name());
  while (!todo.empty()) {
    auto [o, path] = todo.back();
    todo.pop_back();
    for (auto& c : o->components()) {
      const TypeInfo* t = typeOf(*c);
      if (!t) continue;
      for (auto& f : t->fields) {
        if (!f.namesScene) continue;
        const Json v = f.write(*c);
        if (v.is_string() && !v.get<std::string>().empty() && !listed(v.get<std::string>()))
          check.say(file + ": " + path + ": " + t->name + "." + f.name + ": scene \"" + v.get<std::string>() +
                    "\" is not in the catalogue");
      }
      auto* b = dynamic_cast<Button*>(c.get());
      if (!b) continue;
      for (auto& call : b->onClick) {
        SceneObject* target = call.object.get();
        if (!target) continue;
        for (auto& tc : target->components()) {
          const TypeInfo* tt = typeOf(*tc);
          if (!tt || (!call.component.empty() && tt->name != call.component)) continue;
          const MethodDecl* m = tt->method(call.call);
          if (!m) continue;
          if (!m->leadsTo.empty() && !listed(m->leadsTo))
            check.say(file + ": " + path + ": Button.onClick: " + tt->name + "." + m->name + " leads to scene \"" +
                      m->leadsTo + "\", which is not in the catalogue");
          break;
        }
      }
    }
    for (auto* ch : o->children()) todo.emplace_back(ch, path + "/" + ch->name());
  }
}

std::string pathUnder(const SceneObject& o, const SceneObject* holder) {
  std::string path = o.name();
  for (const SceneObject* p = o.parent(); p && p != holder; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

// One warning for every touch target of a built file whose collider (as the scene gives it:
// a box with no size takes its sprite's) is narrower or shorter than a small child's finger
// needs. Said in file order; returns how many.
int warnSmallTouchTargets(const SceneBuild& b, const std::string& file, std::ostream& out) {
  int warnings = 0;
  for (SceneObject* root : b.roots())
    for (Collider* c : root->getComponentsInChildren<Collider>(true)) {
      if (!isTouchTarget(*c)) continue;
      const Vec3 size = c->bounds().size();
      if (size.x >= kMinTouchTarget - 1e-4f && size.y >= kMinTouchTarget - 1e-4f) continue;
      std::ostringstream w;
      w << std::fixed << std::setprecision(2) << "warning: " << file << ": " << pathUnder(c->obj(), b.holder())
        << ": " << (c->typeInfo() ? c->typeInfo()->name : std::string("collider")) << ": " << size.x << " x "
        << size.y << " world units is too small for a child's finger (at least " << kMinTouchTarget << " x "
        << kMinTouchTarget << ")";
      out << w.str() << "\n";
      ++warnings;
    }
  return warnings;
}

}  // namespace

// What a finger picks or taps: an object on the "InteractableObject" layer, or a solid
// (non-trigger) collider on an object that carries a behaviour. Placing areas and floor
// strips are triggers nobody presses, and plain furniture has no collider, so neither counts.
bool isTouchTarget(const Collider& c) {
  const SceneObject& o = c.obj();
  const int itemLayer = Layers::index("InteractableObject");
  if (itemLayer >= 0 && o.layer() == itemLayer) return true;
  if (c.isTrigger) return false;
  for (auto& comp : o.components())
    if (comp && comp->isBehaviour()) return true;
  return false;
}

std::string checkSpriteImage(const SpriteAsset& s, ImageCheck how) {
  ImagePixels img;
  std::string why;
  const bool whole = how == ImageCheck::Decode ? loadImagePixels(s.file, img, why)
                                               : checkImageFile(s.file, img.width, img.height, why);
  if (!whole && !Assets::fileExists(s.file)) return "sprite \"" + s.name + "\": no image file " + s.file;
  if (!whole) return "sprite \"" + s.name + "\": image " + s.file + " cannot be decoded: " + why;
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

  int sceneCount = 0, warnings = 0;
  for (auto& name : scenes) {
    if (!Assets::fileExists(a.sourcePath("scenes/" + name + ".json"))) continue;
    World scratch;  // nothing here ever becomes active: no behaviour runs
    SceneBuild b(scratch);
    b.planScene(name);
    check.build(b, true);
    checkWaysOut(check, a.sourcePath("scenes/" + name + ".json"), b.roots(), catalogue);
    if (b.ok()) warnings += warnSmallTouchTargets(b, a.sourcePath("scenes/" + name + ".json"), report);
    ++sceneCount;
  }
  const auto templates = jsonFilesIn(a.sourcePath("templates"));
  for (auto& name : templates) {
    World scratch;
    SceneBuild b(scratch);
    b.planTemplate(name);
    check.build(b, false);
    checkWaysOut(check, a.sourcePath("templates/" + name + ".json"), b.roots(), catalogue);
    if (b.ok()) warnings += warnSmallTouchTargets(b, a.sourcePath("templates/" + name + ".json"), report);
  }
  report << "checked " << sceneCount << " scene" << (sceneCount == 1 ? "" : "s") << " and " << templates.size()
         << " template" << (templates.size() == 1 ? "" : "s") << ": " << check.count() << " error"
         << (check.count() == 1 ? "" : "s");
  if (warnings > 0) report << ", " << warnings << " warning" << (warnings == 1 ? "" : "s");
  report << "\n";
  return check.count();
}

}  // namespace bm
