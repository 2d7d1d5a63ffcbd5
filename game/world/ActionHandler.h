// The press, drag and release callbacks of an object that the pointer dispatcher
// (TouchController) routes the primary pointer to. Code assigns the callbacks at run time.
#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace game {

class ActionHandler : public bm::Behaviour {
 public:
  bool isDragable = false;  // receives drag calls while the pointer is held
  std::function<void()> OnMouseDown;
  std::function<void()> OnMouseDrag;
  std::function<void()> OnMouseUp;

  static void declareFields(bm::Fields<ActionHandler>& f) { f.field("isDragable", &ActionHandler::isDragable); }
};

}  // namespace game
