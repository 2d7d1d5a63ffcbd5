// The list of every behaviour type a scene file may name.
#include "game/GameTypes.h"

#include "engine/core/Fields.h"
#include "game/ads/ConcentAndPolicy.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/core/BgSoundController.h"
#include "game/core/MainScript.h"
#include "game/core/SoundManager.h"
#include "game/minigames/FlipImage.h"
#include "game/minigames/HandManCode.h"
#include "game/minigames/MiniGameScript.h"
#include "game/minigames/ObjectDragScript.h"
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
  // Mini-games.
  r.add<HandManCode>("HandManCode");
  r.add<MiniGameScript>("MiniGameScript");
  r.add<ObjectDragScript>("ObjectDragScript");
  r.add<FlipImage>("FlipImage");
  // Adverts and consent.
  r.add<MobAdsNetwork>("MobAdsNetwork");
  r.add<ConcentAndPolicy>("ConcentAndPolicy");
}

}  // namespace game
