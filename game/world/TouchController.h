// A simpler way for a scene to route the primary pointer: the topmost object under a press
// gets its ActionHandler's press call, drag calls while held (if draggable) and a release
// call. It polls the pointer itself and knows nothing of items, areas or the game's locks.
#pragma once
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/StaticReset.h"
#include "game/world/TouchLocation.h"

namespace game {

class TouchController : public bm::Behaviour {
 public:
  static inline bm::Ref<TouchController> instance;
  static inline bm::ResetWithEngine instanceReset{instance};
  static inline bool IsStop = false;
  static inline bm::ResetWithEngine IsStopReset{IsStop};
  static inline std::vector<TouchLocation> touches;
  static inline bm::ResetWithEngine touchesReset{touches};

  void onCreate() override;
  void onStart() override;
  void onUpdate() override;

 private:
  // The object drawn in front (PointerRoute's rule) among those under a world position with
  // a sprite ordered above 0, or nullptr.
  bm::SceneObject* gettingtheSelectedObject(bm::Vec3 location);
  int GetHighestSortingOrder(bm::SceneObject* ObjectToCheck);

  bm::Ref<bm::Camera> myCamera;
  bool stop = false;
  bool onTouchMove = false;
  bm::ObjectRef SelectedItem;
};

}  // namespace game
