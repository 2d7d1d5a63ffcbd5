// The oven. Something to bake put inside, the door shut and a tap on the oven: it bakes for
// 4 s with the door held shut while its window glows brighter, then the food takes its
// baked look and the door opens by itself.
#pragma once
#include <vector>

#include "engine/assets/SpriteAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/activities/LockedAreas.h"

namespace game {

class LockerObject;

class ForBaking : public bm::Behaviour {
 public:
  bm::ObjectRef OvenPlacingArea;  // the place inside; its first child is the food
  bm::Sprite BakedChicken;        // the baked look
  bm::Ref<LockerObject> ovenDoor;
  bm::Ref<bm::BoxCollider2D> myCollider;
  bm::Ref<bm::SpriteRenderer> Chicken;  // the glow that fades in while baking
  // Other food: a thing showing rawLooks[i] comes out showing bakedLooks[i]; anything else
  // takes BakedChicken.
  std::vector<bm::Sprite> rawLooks;
  std::vector<bm::Sprite> bakedLooks;
  bm::AudioClipPtr BakeSound;  // the oven humming as it starts
  bm::AudioClipPtr DoneSound;  // the bell when the food is ready

  static void declareFields(bm::Fields<ForBaking>& f);
  // A room put back as it was left: the oven at rest.
  void showKeptState();
  void onStart() override;
  void onUpdate() override;
  void onDisable() override;

  bool isReady() const { return hasChild; }
  bool isBaking() const { return startBaking; }

 private:
  bm::SceneObject* food() const;
  bool doorClosed() const;
  void bakingDone();
  void releaseTouch();

  bool hasChild = false;
  bool isTapped = false;
  TouchLocks locks_;  // the hand and the camera, held for the press that starts the bake
  bool startBaking = false;
};

}  // namespace game
