// The juice machine on the dining-room counter. A fruit dropped in its slot, the jug in its
// place under the spout and a tap on the machine: the lid closes, the machine whirrs, juice
// of the fruit's colour fades in inside the jug and the fruit goes home. Carried over a
// glass, the jug tilts and pours (CollisionForJuiceMachine, FillingGlass).
#pragma once
#include <vector>

#include "engine/assets/SpriteAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

class LockerObject;

class JucierMachine : public bm::Behaviour {
 public:
  bm::ObjectRef myChild;     // the jug's place; its first child is the jug
  bm::ObjectRef JucierChild; // the fruit's place; its first child is the fruit
  bm::Ref<bm::SpriteRenderer> button;
  bm::Ref<LockerObject> Cap;
  bm::ObjectRef juiceLayer;  // the juice inside the jug (its height is the amount)
  bm::ObjectRef JUG;         // the jug's picture that tilts; its parent is the jug item
  bm::ObjectRef JUGCollider; // the spout's trigger area
  std::vector<bm::Sprite> jucieLayeimages;
  std::vector<bm::Sprite> jucieGlassLayerimages;
  std::vector<bm::Color> ParticleColor;
  int setLayer = 0;
  bool isEmpty = true;
  bm::Ref<bm::ParticleSystem> pouring;
  bm::AudioClipPtr JucierSound;
  // The trickle of juice while the stream runs (on the room's general looping channel).
  bm::AudioClipPtr PourSound;

  static constexpr float kFullJug = 0.54f;
  static constexpr float kFlow = 0.1f;  // units per second, out of the jug and into a glass

  static void declareFields(bm::Fields<JucierMachine>& f);
  // A room put back with juice in the jug: it pours in that juice's colour.
  void showKeptJuice();
  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

  void StartFilling();
  void StopFilling();
  void EmptyMe();

  bool isJuicing() const { return juicing_; }
  // The fruit kind of a tag, or -1 for a tag that is no fruit.
  static int fruitKind(const std::string& tag);

 private:
  void startJuicing(bm::SceneObject* fruit);
  void juiceDone();
  bm::SpriteRenderer* juiceSprite() const;
  bm::Collider* jugBox() const;

  bm::Ref<bm::BoxCollider2D> myCollider;
  bool juicing_ = false;
  bool streaming_ = false;
  bm::ObjectRef fruit_;  // the fruit being juiced
  bm::ObjectRef jug_;    // the jug locked while juicing
};

}  // namespace game
