// A template: one object tree kept in content/templates/NAME.json, made into live objects
// by SceneManager::instantiate or by a scene object {"template": "NAME", ...}.
//
// It is also an asset of kind "template", so a component may name one in a field
// (`TemplateRef threadPrefab;` read from "threadPrefab": "thread").
#pragma once
#include <memory>
#include <string>

#include "engine/core/Fields.h"

namespace bm {

struct SceneTemplate {
  std::string name;
  std::string file;  // path it was read from, for messages
  std::string text;  // the file's text, to turn a JSON path back into a line
  Json root;         // the template's root object
};

template <>
struct AssetTraits<SceneTemplate> {
  static constexpr const char* kind = "template";
};

using TemplateRef = std::shared_ptr<const SceneTemplate>;

// The loader of the "template" kind.
std::shared_ptr<const void> loadSceneTemplate(const std::string& name, std::string& error);

// Makes "template" a kind every Assets service knows, as audio and animation do for theirs
// (registerEngineTypes calls it; call it before the Assets service is first used).
void registerSceneTypes();

}  // namespace bm
