// A thing on a string: a balloon tied to a chair, a kite tied to the bench. It is carried like
// any item and its thread stretches from the fixed point to the knot on it; let go over a
// place that takes it, it snaps there; let go anywhere else, it springs back home. It never
// lies on the floor.
//
// The thread is made from a template each time the item becomes active; the new one replaces
// the old, and the thread goes when the item goes, so no string is ever left hanging.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneTemplate.h"
#include "game/characters/ThreadRenderer.h"
#include "game/world/Interactable.h"

namespace game {

class AttacherObjects : public Interactable {
 public:
  bm::ObjectRef startingStaticPoint;  // where the string is tied in the room
  bm::ObjectRef endingMovingPoint;    // the knot on the item (normally a child of it)
  bm::TemplateRef ThreadPrefab;       // a ThreadRenderer, a line, at least one point
  bm::Color threadColor{1, 1, 1, 1};
  float threadWidth = 0.05f;          // world units, at both ends

  static void declareFields(bm::Fields<AttacherObjects>& f);

  void onEnable() override;
  void onDisable() override;
  void onStart() override;
  void onLateUpdate() override;
  void onDestroy() override;

  void InteractedWith() override;
  void ResetAttacherObject();

  ThreadRenderer* thread() const { return threadUsing.get(); }

 private:
  void makeThread();
  void dropThread();
  void settle();  // frees the hand once the item has come to rest

  bm::Ref<ThreadRenderer> threadUsing;
  bm::ObjectRef endPoint;
  bm::Vec3 initialPosition;
  bool settling_ = false;  // a move that frees the hand when it completes is running
};

}  // namespace game
