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
#include "game/activities/HintHand.h"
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
#include "game/characters/CharacterChatter.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/ClothAttacherObjects.h"
#include "game/characters/HandHeldItems.h"
#include "game/characters/ItemEventCalls.h"
#include "game/core/BgSoundController.h"
#include "game/core/MainScript.h"
#include "game/core/Praise.h"
#include "game/core/SoundManager.h"
#include "game/flow/BackButtonScript.h"
#include "game/flow/LoadNextScene.h"
#include "game/flow/Loading.h"
#include "game/flow/LoadingSceneTavrel.h"
#include "game/flow/MainMenu.h"
#include "game/flow/ParentalGate.h"
#include "game/flow/GrownUpsCorner.h"
#include "game/flow/RatePrompt.h"
#include "game/flow/RoomButtons.h"
#include "game/flow/SafeArea.h"
#include "game/flow/SettingPopup.h"
#include "game/flow/SplashController.h"
#include "game/flow/_1MainMenu.h"
#include "game/minigames/FlipImage.h"
#include "game/minigames/HandManCode.h"
#include "game/minigames/MiniGameScript.h"
#include "game/minigames/ObjectDragScript.h"
#include "game/world/ActionHandler.h"
#include "game/world/CameraController.h"
#include "game/world/Interactable.h"
#include "game/world/InteractableEventHandler.h"
#include "game/world/ItemMover.h"
#include "game/flow/HouseMemory.h"
#include "game/world/PlacingObjectData.h"
#include "game/world/PlacingObjectDataEventHandler.h"
#include "game/world/TouchController.h"

namespace game {

// Each call ties a class to the string a scene uses for it. The two are given separately, so the
// compiler can't spot a mismatch: MopCollision registered as "BroomCollision" would build and bind
// the name to the wrong behaviour. After a class is renamed, scenes still find it only while its
// string stays as they spell it. A new behaviour needs its header above, since the template needs
// the full type, and a line here.
void registerGameTypes() {
  // The reference matters: entries must go into the registry the engine shares, and those added to
  // a by-value copy would vanish when this function returns.
  auto& r = bm::TypeRegistry::instance();
  // Shared game services.
  r.add<MainScript>("MainScript");
  r.add<SoundManager>("SoundManager");
  r.add<BgSoundController>("BgSoundController");
  // The drag-and-place world.
  r.add<Interactable>("Interactable");
  r.add<InteractableEventHandler>("InteractableEventHandler");
  // CellDoorHandler reads this class's static selectedItem and ignores presses while it is set, so
  // an item being carried across a cell does not work its gate.
  r.add<ItemMover>("ItemMover");
  // A cell door looks for this type on each area's own object, then pairs entry i of arrayOfPoints
  // with child i of that object: three points mean children 0, 1 and 2. Extra children placed
  // before the points would shift that pairing.
  r.add<PlacingObjectData>("PlacingObjectData");
  r.add<PlacingObjectDataEventHandler>("PlacingObjectDataEventHandler");
  r.add<CameraController>("CameraController");
  r.add<TouchController>("TouchController");
  r.add<ActionHandler>("ActionHandler");
  // Scene flow and menus.
  r.add<Loading>("Loading");
  r.add<LoadingSceneTavrel>("LoadingSceneTavrel");
  r.add<SplashController>("SplashController");
  // No header above is named after this button or the four that follow, up to
  // stickManDinningButton, so look for them in an include with another name.
  r.add<OutBedButton>("OutBedButton");
  r.add<BedWashroomButton>("BedWashroomButton");
  r.add<HallDinningButton>("HallDinningButton");
  r.add<HallSceneButton>("HallSceneButton");
  r.add<stickManDinningButton>("stickManDinningButton");
  r.add<LoadNextScene>("LoadNextScene");
  r.add<TidyUpHouse>("TidyUpHouse");
  r.add<BackButtonScript>("BackButtonScript");
  // A separate type from MainMenu below, with its own header and string. The leading underscore is
  // part of the identifier, which C++ permits inside a namespace because a digit follows it, not a
  // capital letter.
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
  r.add<GrownUpsCorner>("GrownUpsCorner");
  // Containers, doors, switches, dispensers and instrument holders.
  r.add<LockerObject>("LockerObject");
  // Scene files fill this one through the names in its declareFields, which also exposes
  // OpenTheLocker, CloseTheLocker and LockObjects as methods. Those strings are a second set of
  // names to keep in step with the scenes.
  r.add<CurtainHandler>("CurtainHandler");
  r.add<ForHandlingLockerOnReset>("ForHandlingLockerOnReset");
  r.add<CellDoorHandler>("CellDoorHandler");
  r.add<DoorScripts>("DoorScripts");
  r.add<UnLockDoor>("UnLockDoor");
  r.add<SwitcherObject>("SwitcherObject");
  r.add<StateChangerObject>("StateChangerObject");
  r.add<ObjectGenerator>("ObjectGenerator");
  r.add<HandlingSoundsOfInstruments>("HandlingSoundsOfInstruments");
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
  // Spellings such as this one, DacingLights and JucierMachine are the real class names.
  // Correcting the string alone would leave scenes that use the present spelling naming a type
  // that is not registered.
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
  r.add<CharacterChatter>("CharacterChatter");
  r.add<CharacterBarController>("CharacterBarController");
  r.add<ClothAttacherObjects>("ClothAttacherObjects");
  r.add<HandlingTwoItems>("HandlingTwoItems");
  r.add<ForHandItemTapped>("ForHandItemTapped");
  r.add<ForSettingClothesInCenter>("ForSettingClothesInCenter");
  r.add<HandlingBedIssue>("HandlingBedIssue");
  // Mini-games.
  r.add<HandManCode>("HandManCode");
  r.add<MiniGameScript>("MiniGameScript");
  r.add<ObjectDragScript>("ObjectDragScript");
  r.add<FlipImage>("FlipImage");
  // Authored calls on an item's pick, landing and reset.
  r.add<ItemEventCalls>("ItemEventCalls");
  // Adverts and consent.
  r.add<MobAdsNetwork>("MobAdsNetwork");
  r.add<ConcentAndPolicy>("ConcentAndPolicy");
  // The juice machine, the garden and the small appliances.
  r.add<JucierMachine>("JucierMachine");
  r.add<CollisionForJuiceMachine>("CollisionForJuiceMachine");
  // Must sit on the same object as the glass's collider, with the tag Glass, because the spout
  // looks it up through that object.
  r.add<FillingGlass>("FillingGlass");
  // Found in two ways: patchHolding takes it from the root of a tool's hierarchy, while the
  // watering spout takes it from the object of the collider it touches. Both need the tag MudArea,
  // so patch, tag and collider belong together on that top object.
  r.add<MudDigging>("MudDigging");
  r.add<ShovalCollision>("ShovalCollision");
  r.add<SeedBag>("SeedBag");
  r.add<WaterCan>("WaterCan");
  // Carried from one patch to an overlapping second, it holds one entry, then two, then one, and
  // the pour runs on; it stops when the list is empty.
  r.add<CollisionForWater>("CollisionForWater");
  r.add<WaterCanFill>("WaterCanFill");
  r.add<ForBaking>("ForBaking");
  r.add<ForFireArea>("ForFireArea");
  r.add<ForBublleMachine>("ForBublleMachine");
  r.add<ForPaperCollision>("ForPaperCollision");
  r.add<HingeMachinesObjects>("HingeMachinesObjects");
  r.add<HintHand>("HintHand");
  // The groups follow use, not folders: this header lies under game/core, yet the type is listed
  // with the appliances.
  r.add<Praise>("Praise");
}

}  // namespace game
