// The list of every behaviour type a scene file may name.
#include "game/GameTypes.h"

#include "engine/core/Fields.h"
#include "game/ads/ConcentAndPolicy.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/characters/CharacterBarController.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/ClothAttacherObjects.h"
#include "game/characters/HandHeldItems.h"
#include "game/characters/ItemEventCalls.h"
#include "game/core/BgSoundController.h"
#include "game/core/MainScript.h"
#include "game/core/SoundManager.h"
#include "game/world/ActionHandler.h"
#include "game/world/CameraController.h"
#include "game/world/Interactable.h"
#include "game/world/InteractableEventHandler.h"
#include "game/world/ItemMover.h"
#include "game/world/PlacingObjectData.h"
#include "game/world/PlacingObjectDataEventHandler.h"
#include "game/world/TouchController.h"

namespace game {

void registerGameTypes() {
  auto& r = bm::TypeRegistry::instance();
  // Shared game services.
  r.add<MainScript>("MainScript");
  r.add<SoundManager>("SoundManager");
  r.add<BgSoundController>("BgSoundController");
  // The drag-and-place world.
  r.add<Interactable>("Interactable");
  r.add<InteractableEventHandler>("InteractableEventHandler");
  r.add<ItemMover>("ItemMover");
  r.add<PlacingObjectData>("PlacingObjectData");
  r.add<PlacingObjectDataEventHandler>("PlacingObjectDataEventHandler");
  r.add<CameraController>("CameraController");
  r.add<TouchController>("TouchController");
  r.add<ActionHandler>("ActionHandler");
  // Characters and their clothes.
  r.add<CharacterManager>("CharacterManager");
  r.add<CharacterBarController>("CharacterBarController");
  r.add<ClothAttacherObjects>("ClothAttacherObjects");
  r.add<HandlingTwoItems>("HandlingTwoItems");
  r.add<ForHandItemTapped>("ForHandItemTapped");
  r.add<ForSettingClothesInCenter>("ForSettingClothesInCenter");
  r.add<HandlingBedIssue>("HandlingBedIssue");
  // Authored calls on an item's pick, landing and reset.
  r.add<ItemEventCalls>("ItemEventCalls");
  // Adverts and consent.
  r.add<MobAdsNetwork>("MobAdsNetwork");
  r.add<ConcentAndPolicy>("ConcentAndPolicy");
}

}  // namespace game
