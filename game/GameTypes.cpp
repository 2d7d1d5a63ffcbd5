// The list of every behaviour type a scene file may name.
#include "game/GameTypes.h"

#include "engine/core/Fields.h"
#include "game/activities/CellDoorHandler.h"
#include "game/activities/CurtainHandler.h"
#include "game/activities/DoorScripts.h"
#include "game/activities/ForHandlingLockerOnReset.h"
#include "game/activities/HandlingSoundsOfInstruments.h"
#include "game/activities/LockerObject.h"
#include "game/activities/ObjectGenerator.h"
#include "game/activities/StateChangerObject.h"
#include "game/activities/SwitcherObject.h"
#include "game/activities/JucierMachine.h"
#include "game/activities/CollisionForJuiceMachine.h"
#include "game/activities/FillingGlass.h"
#include "game/activities/MudDigging.h"
#include "game/activities/ShovalCollision.h"
#include "game/activities/SeedBag.h"
#include "game/activities/WaterCan.h"
#include "game/activities/CollisionForWater.h"
#include "game/activities/WaterCanFill.h"
#include "game/activities/ForBaking.h"
#include "game/activities/ForFireArea.h"
#include "game/activities/ForBublleMachine.h"
#include "game/activities/ForPaperCollision.h"
#include "game/activities/HingeMachinesObjects.h"
#include "game/ads/ConcentAndPolicy.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/characters/CharacterBarController.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/ClothAttacherObjects.h"
#include "game/characters/HandHeldItems.h"
#include "game/core/BgSoundController.h"
#include "game/core/MainScript.h"
#include "game/core/SoundManager.h"
#include "game/flow/BackButtonScript.h"
#include "game/flow/LoadNextScene.h"
#include "game/flow/Loading.h"
#include "game/flow/LoadingSceneTavrel.h"
#include "game/flow/MainMenu.h"
#include "game/flow/ParentalGate.h"
#include "game/flow/RatePrompt.h"
#include "game/flow/RoomButtons.h"
#include "game/flow/SafeArea.h"
#include "game/flow/SettingPopup.h"
#include "game/flow/SplashController.h"
#include "game/flow/_1MainMenu.h"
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
  // Scene flow and menus.
  r.add<Loading>("Loading");
  r.add<LoadingSceneTavrel>("LoadingSceneTavrel");
  r.add<SplashController>("SplashController");
  r.add<OutBedButton>("OutBedButton");
  r.add<BedWashroomButton>("BedWashroomButton");
  r.add<HallDinningButton>("HallDinningButton");
  r.add<HallSceneButton>("HallSceneButton");
  r.add<stickManDinningButton>("stickManDinningButton");
  r.add<LoadNextScene>("LoadNextScene");
  r.add<BackButtonScript>("BackButtonScript");
  r.add<_1MainMenu>("_1MainMenu");
  r.add<MainMenu>("MainMenu");
  r.add<PrivacyPolicy>("PrivacyPolicy");
  r.add<ExitPopUp>("ExitPopUp");
  r.add<MyRateOne>("MyRateOne");
  r.add<SafeAreaDetection>("SafeAreaDetection");
  r.add<SafeAreaPanel>("SafeAreaPanel");
  r.add<SettingPopup>("SettingPopup");
  r.add<RatePrompt>("RatePrompt");
  r.add<ParentalGate>("ParentalGate");
  // Containers, doors, switches, dispensers and instrument holders.
  r.add<LockerObject>("LockerObject");
  r.add<CurtainHandler>("CurtainHandler");
  r.add<ForHandlingLockerOnReset>("ForHandlingLockerOnReset");
  r.add<CellDoorHandler>("CellDoorHandler");
  r.add<DoorScripts>("DoorScripts");
  r.add<UnLockDoor>("UnLockDoor");
  r.add<SwitcherObject>("SwitcherObject");
  r.add<StateChangerObject>("StateChangerObject");
  r.add<ObjectGenerator>("ObjectGenerator");
  r.add<HandlingSoundsOfInstruments>("HandlingSoundsOfInstruments");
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
  // The juice machine, the garden and the small appliances.
  r.add<JucierMachine>("JucierMachine");
  r.add<CollisionForJuiceMachine>("CollisionForJuiceMachine");
  r.add<FillingGlass>("FillingGlass");
  r.add<MudDigging>("MudDigging");
  r.add<ShovalCollision>("ShovalCollision");
  r.add<SeedBag>("SeedBag");
  r.add<WaterCan>("WaterCan");
  r.add<CollisionForWater>("CollisionForWater");
  r.add<WaterCanFill>("WaterCanFill");
  r.add<ForBaking>("ForBaking");
  r.add<ForFireArea>("ForFireArea");
  r.add<ForBublleMachine>("ForBublleMachine");
  r.add<ForPaperCollision>("ForPaperCollision");
  r.add<HingeMachinesObjects>("HingeMachinesObjects");
}

}  // namespace game
