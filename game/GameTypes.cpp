// The list of every behaviour type a scene file may name.
#include "game/GameTypes.h"

#include "engine/core/Fields.h"
#include "game/ads/ConcentAndPolicy.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/props/BatsWindow.h"
#include "game/props/Batscript.h"
#include "game/props/BrokenWoodDoor.h"
#include "game/props/BonsScript.h"
#include "game/props/PileRope.h"
#include "game/props/PumpkinObjScript.h"
#include "game/props/CandleScript.h"
#include "game/props/MirrorGhostscript.h"
#include "game/props/TvScript.h"
#include "game/props/OwlWingsMove.h"
#include "game/props/DrumGhsot.h"
#include "game/props/HallFire.h"
#include "game/props/FirePlace.h"
#include "game/props/AllGhostApperScript.h"
#include "game/props/MopCollision.h"
#include "game/props/BroomCollision.h"
#include "game/props/ReferenceScript.h"
#include "game/props/WateTabScript.h"
#include "game/props/WashRoomRefernce.h"
#include "game/props/BlinkEffect.h"
#include "game/props/DacingLights.h"
#include "game/props/CloudsMovement.h"
#include "game/props/BugsMovement.h"
#include "game/characters/AttacherObjects.h"
#include "game/characters/ThreadRenderer.h"
#include "game/characters/LineDraw.h"
#include "game/characters/ThreadHandler.h"
#include "game/characters/CharacterBarController.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/ClothAttacherObjects.h"
#include "game/characters/HandHeldItems.h"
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
  // Haunted props: taps, cleaning, washing and the house's own little life.
  r.add<BatsWindow>("BatsWindow");
  r.add<Batscript>("Batscript");
  r.add<BrokenWoodDoor>("BrokenWoodDoor");
  r.add<BonsScript>("BonsScript");
  r.add<PileRope>("PileRope");
  r.add<PumpkinObjScript>("PumpkinObjScript");
  r.add<CandleScript>("CandleScript");
  r.add<MirrorGhostscript>("MirrorGhostscript");
  r.add<TvScript>("TvScript");
  r.add<OwlWingsMove>("OwlWingsMove");
  r.add<DrumGhsot>("DrumGhsot");
  r.add<HallFire>("HallFire");
  r.add<FirePlace>("FirePlace");
  r.add<AllGhostApperScript>("AllGhostApperScript");
  r.add<MopCollision>("MopCollision");
  r.add<BroomCollision>("BroomCollision");
  r.add<ReferenceScript>("ReferenceScript");
  r.add<WateTabScript>("WateTabScript");
  r.add<WashRoomRefernce>("WashRoomRefernce");
  r.add<BlinkEffect>("BlinkEffect");
  r.add<DacingLights>("DacingLights");
  r.add<CloudsMovement>("CloudsMovement");
  r.add<BugsMovement>("BugsMovement");
  // Things on strings and their threads.
  r.add<AttacherObjects>("AttacherObjects");
  r.add<ThreadRenderer>("ThreadRenderer");
  r.add<LineDraw>("LineDraw");
  r.add<ThreadHandler>("ThreadHandler");
  // Characters and their clothes.
  r.add<CharacterManager>("CharacterManager");
  r.add<CharacterBarController>("CharacterBarController");
  r.add<ClothAttacherObjects>("ClothAttacherObjects");
  r.add<HandlingTwoItems>("HandlingTwoItems");
  r.add<ForHandItemTapped>("ForHandItemTapped");
  r.add<ForSettingClothesInCenter>("ForSettingClothesInCenter");
  r.add<HandlingBedIssue>("HandlingBedIssue");
  // Adverts and consent.
  r.add<MobAdsNetwork>("MobAdsNetwork");
  r.add<ConcentAndPolicy>("ConcentAndPolicy");
}

}  // namespace game
