// A dress or a pair of shoes. Dropped on a character it dresses it, and what the character
// wore before falls to the floor in its place, shown folded; dropped on one of its places it
// snaps there (folded in the wardrobe); dropped on the floor it stays where it was let go,
// folded. While the finger carries it, it shows unfolded. The cloth stands for one variant by
// index (currentIndexHolding): the same index picks the character's dress or shoe object and
// the cloth's own pictures, so the room's set of variants is always all there, worn or lying.
#pragma once
#include <string>
#include <vector>

#include "engine/assets/SpriteAsset.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "game/world/Interactable.h"

namespace game {

class PlacingObjectData;

class ClothAttacherObjects : public Interactable {
 public:
  std::vector<bm::Ref<bm::Collider>> myFoldedArea;  // places where it lies folded
  std::vector<bm::Sprite> arrayOfFoldedTextures;
  std::vector<bm::Sprite> arrayofUnFoldedTexture;
  int currentIndexHolding = 0;
  std::string targetObjectTag = "Character";

  static void declareFields(bm::Fields<ClothAttacherObjects>& f);

  void onStart() override;
  void InteractedWith() override;
  void DetectNearestGround(bool onGround) override;
  void GoToGround();

  bool isClothItem() const override { return true; }
  bm::Sprite unfoldedSprite() const override;
  bool isDress() const { return obj().compareTag("Dress"); }

 private:
  void showFolded();
  bool isFoldingPlace(const bm::Collider* entry) const;
  void hideFirstChild();
  // On a point of area P: the overlap placing.
  void placeOnPoint(PlacingObjectData& P, const bm::Collider* entry, int pointIndex);
  void playClip(PlacingObjectData& P);

  bm::Ref<bm::SpriteRenderer> mySprite;
};

}  // namespace game
