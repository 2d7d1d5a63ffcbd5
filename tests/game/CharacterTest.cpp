// Characters, their panel and their clothes in small rooms built in code: where a released
// character ends (a place, the floor, back to the panel or to where it was picked up, with one
// retry only), what happens to what it holds, the panel making room and taking characters
// back, and dresses and shoes changing hands.
#include <algorithm>

#include "RoomFixture.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/input/Input.h"
#include "game/characters/CharacterBarController.h"
#include "game/characters/CharacterChatter.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/ClothAttacherObjects.h"
#include "game/characters/HandHeldItems.h"
#include "game/characters/ItemEventCalls.h"
#include "game/GameTypes.h"

namespace {

using game::CharacterBarController;
using game::CharacterManager;
using game::ClothAttacherObjects;
using game::Interactable;
using game::ItemMover;
using game::PlacingObjectData;
using namespace roomtest;

bm::AnimationClipPtr clip(const std::string& name) {
  auto c = std::make_shared<bm::AnimationClip>();
  c->name = name;
  c->length = 1;
  c->loop = true;
  return c;
}

class CharacterRoom : public RoomFixture {
 protected:
  // A character standing at `pos` (its feet), 1.6 x 2.4, with two hands, three dresses and
  // three pairs of shoes (the first of each worn) and its four faces. With `holdingPose`, its
  // hands drive its animator as in the game (holding something keeps it off every place).
  CharacterManager* makeCharacter(const std::string& name, bm::Vec3 pos, bm::SceneObject* parent = nullptr,
                                  bool holdingPose = true) {
    auto* o = w().createObject(name, parent);
    o->setTag("Character");
    o->setLocalPosition(pos);
    auto* box = o->addComponent<bm::BoxCollider2D>();
    box->size = {1.6f, 2.4f};
    box->setOffset({0, 1.2f});
    auto* an = o->addComponent<bm::Animator>();
    an->clips = {idle, holding, lying};
    auto* body = w().createObject("Body", o);
    auto* sr = body->addComponent<bm::SpriteRenderer>();
    sr->sprite = makeSprite("body", 1.6f, 2.4f, {0.5f, 0});
    auto* c = o->addComponent<CharacterManager>();
    c->AutoGetParts = true;
    for (int i = 0; i < 2; ++i) {
      auto* hand = w().createObject(i == 0 ? "PlacingObjectForLeftHand" : "PlacingObjectForRightHand", o);
      hand->setLocalPosition({i == 0 ? -0.8f : 0.8f, 1.0f, 0});
      auto* hb = hand->addComponent<bm::BoxCollider2D>();
      hb->size = {0.8f, 0.8f};
      hb->isTrigger = true;
      auto* area = hand->addComponent<PlacingObjectData>();
      area->isManualMode = true;
      area->sortingOrderOfPlacingObject = 5;
      auto* point = w().createObject("P", hand);
      area->arrayOfPoints.emplace_back(point);
      if (holdingPose) {
        area->UseAnimattorOfParent = true;
        area->MyParent = an;
        area->clipToPlay = holding;
      }
    }
    for (const char* kind : {"Dress", "Shoes"}) {
      auto& parts = std::string(kind) == "Dress" ? c->arrayOfDress : c->arrayOfShoes;
      for (int i = 0; i < 3; ++i) {
        auto* d = w().createObject(named(kind, i), body);
        d->addComponent<bm::SpriteRenderer>()->sprite = makeSprite(kind, 1, 1);
        d->setActive(i == 0);
        parts.emplace_back(d);
      }
    }
    for (bm::ObjectRef* face : {&c->Smile, &c->Sad, &c->Surprize, &c->Normal}) *face = w().createObject("Face", body);
    c->CharacterVoices = {makeClip("giggle"), makeClip("wheee"), makeClip("hello")};
    return c;
  }

  // The panel under the view, as wide as `width`, with `points` standing points 3 apart.
  CharacterBarController* makePanel(int points, float width = 12) {
    auto* o = w().createObject("Panel", camera);
    o->setLocalPosition({0, -6.5f, 10});
    auto* sr = o->addComponent<bm::SpriteRenderer>();
    sr->sprite = makeSprite("panel", width, 3);
    auto* bar = o->addComponent<CharacterBarController>();
    bar->CharacterScalingUpFactor = 1;
    bar->MakeScalingUpFactor_CharacterScale = true;
    for (int i = 0; i < points; ++i) {
      auto* p = w().createObject(named("Point", i), o);
      p->setLocalPosition({-3.0f * static_cast<float>(points - 1) / 2 + 3.0f * static_cast<float>(i), -1.0f, 0});
      bar->arrayOfStandingPoints.emplace_back(p);
    }
    return bar;
  }
  bm::SceneObject* point(CharacterBarController* bar, int i) { return bar->standingPoint(i); }

  void openPanel(CharacterBarController* bar) {
    bar->OpenPanel();
    seconds(1.0f);
  }

  // The grip: a finger on the character's body, above its feet.
  static bm::Vec3 body(Interactable* c) { return c->obj().position() + bm::Vec3(0, 1.0f, 0); }
  // Carries a character so that its feet end at `feet`.
  void carry(Interactable* c, bm::Vec3 feet) { dragAndDrop(body(c), feet + bm::Vec3(0, 1.0f, 0)); }

  void putInHand(CharacterManager* c, int hand, Interactable* item) {
    item->obj().setParent(c->hand(hand)->child(0), false);
    item->obj().setLocalPosition({0, 0, 0});
    item->ChildOfPAO = true;
  }

  static bool onPanelPoint(CharacterBarController* bar, Interactable* c) {
    for (auto& p : bar->arrayOfStandingPoints)
      if (p.get() == c->obj().parent()) return true;
    return false;
  }

  static int activeCount(const std::vector<bm::ObjectRef>& parts) {
    int n = 0;
    for (auto& p : parts) n += p->activeSelf() ? 1 : 0;
    return n;
  }

  int count(const std::string& line) const {
    return static_cast<int>(std::count(logLines.begin(), logLines.end(), line));
  }

  bm::AnimationClipPtr idle = clip("idle"), holding = clip("holding"), lying = clip("lying");
};

// ---------------------------------------------------------------------------------------------
// Where a released character goes

TEST_F(CharacterRoom, OnABedPointTheAreaThatResetsHandsLetsTheHeldThingsFall) {
  struct Case {
    bool resetsHands;
  };
  for (Case k : {Case{true}, Case{false}}) {
    SCOPED_TRACE(k.resetsHands ? "resetting bed" : "ordinary bed");
    begin();
    makeRoom();
    auto* floor = makeGround("Floor", {0, -4});
    auto* bed = makeArea("Bed", {4, -1}, {3, 1}, {{0, 0, 0}});
    bed->ResetHandItemsOnPlace = k.resetsHands;
    bed->clipToPlay = lying;
    // Its hands do not drive the pose here, so it may lie down with things in them.
    auto* c = makeCharacter("Pip", {-4, -4, 0}, nullptr, false);
    c->isInCharacterBar = false;
    allowArea(c, bed);
    auto* cup = makeItem("Cup", {0, 0, 0}, 1, {0.6f, 0.6f});
    auto* book = makeItem("Book", {0, 0, 0}, 1, {0.6f, 0.6f});
    end();
    putInHand(c, 0, cup);
    putInHand(c, 1, book);

    carry(c, {4, -1, 0});
    EXPECT_EQ(c->obj().parent(), bed->point(0));
    EXPECT_TRUE(c->ChildOfPAO);
    EXPECT_FALSE(ItemMover::stop);
    EXPECT_EQ(c->getComponent<bm::Animator>()->currentState(), "lying");
    EXPECT_EQ(c->clipOnDisable(), "lying");
    // A character on a place takes nothing into its hands.
    EXPECT_FALSE(c->hand(0)->getComponent<bm::Collider>()->enabled());
    if (k.resetsHands) {
      EXPECT_EQ(c->heldItem(0), nullptr);
      EXPECT_EQ(c->heldItem(1), nullptr);
      for (auto* it : {cup, book}) {
        EXPECT_FALSE(it->ChildOfPAO);
        EXPECT_FALSE(c->obj().isAncestorOf(it->object()));
        EXPECT_NEAR(it->obj().position().y, floor->position().y, 1e-3f);  // fell from the hand
      }
    } else {
      EXPECT_EQ(c->heldItem(0), cup->object());
      EXPECT_EQ(c->heldItem(1), book->object());
    }
    bm::Engine::reset();
  }
}

TEST_F(CharacterRoom, HoldingSomethingItOnlyStandsOnTheFloor) {
  begin();
  makeRoom();
  auto* floor = makeGround("Floor", {0, -4}, {40, 1});
  auto* bed = makeArea("Bed", {4, -3.8f}, {3, 1}, {{0, 0, 0}});
  auto* c = makeCharacter("Pip", {-4, -4, 0});
  c->isInCharacterBar = false;
  allowArea(c, bed);
  auto* cup = makeItem("Cup", {-6, -4, 0}, 1, {0.6f, 0.6f});
  cup->isAlreadyOnGround = true;
  end();
  allowArea(cup, c->hand(1)->getComponent<PlacingObjectData>());
  // The cup into its right hand: it takes the holding pose.
  dragAndDrop(cup->obj().position() + bm::Vec3(0, 0.2f, 0), c->hand(1)->position() + bm::Vec3(0, 0.2f, 0));
  ASSERT_EQ(c->heldItem(1), cup->object());
  EXPECT_FALSE(c->isAllowToChangeAnimation);
  EXPECT_EQ(c->getComponent<bm::Animator>()->currentState(), "holding");

  // Over the bed and the floor at once: it stands on the floor, the bed is never tried.
  carry(c, {4, -3.8f, 0});
  EXPECT_EQ(c->obj().parent(), floor);
  EXPECT_FALSE(c->ChildOfPAO);
  EXPECT_EQ(bed->point(0)->childCount(), 0);
  EXPECT_EQ(c->heldItem(1), cup->object());
  EXPECT_FALSE(c->hand(0)->getComponent<bm::Collider>()->enabled()) << "hands stay off after landing through the overlap";
  EXPECT_FALSE(ItemMover::stop);
}

TEST_F(CharacterRoom, NothingTakesItSoItGoesBackToThePanelOrWhereItWasPickedWithOneRetry) {
  begin();
  makeRoom();
  makeGround("Floor", {-4, -4}, {6, 1});  // no floor right of x = -1
  auto* bar = makePanel(3);
  auto* fromPanel = makeCharacter("Vee", {0, 0, 0}, point(bar, 0));
  auto* onFloor = makeCharacter("Momo", {-4, -4, 0});
  onFloor->isInCharacterBar = false;
  auto* floating = makeCharacter("Pip", {6, 0, 0});  // stands on nothing (a place that went away)
  floating->isInCharacterBar = false;
  end();
  openPanel(bar);

  // From the panel, let go where nothing is below: back onto the nearest free point.
  carry(fromPanel, {5, 2, 0});
  EXPECT_TRUE(fromPanel->isInCharacterBar);
  EXPECT_NE(fromPanel->obj().parent(), nullptr);
  EXPECT_TRUE(onPanelPoint(bar, fromPanel));
  EXPECT_NEAR(fromPanel->obj().localScale().x, bar->CharacterScalingUpFactor, 1e-4f);
  EXPECT_FALSE(ItemMover::stop);

  // From the floor: back where it was picked, where the retried drop stands it on the floor.
  const bm::Vec3 home = onFloor->obj().position();
  carry(onFloor, {5, 2, 0});
  expectNear(onFloor->obj().position(), home);
  EXPECT_FALSE(onFloor->isInCharacterBar);
  EXPECT_FALSE(onFloor->ChildOfPAO);
  EXPECT_NEAR(onFloor->obj().localScale().x, bar->CharacterScalingUpFactor, 1e-4f);

  // From nowhere: the retry fails too, and ends there: it stays where it was picked, loose.
  logLines.clear();
  const bm::Vec3 start = floating->obj().position();
  carry(floating, {8, 2, 0});
  EXPECT_EQ(count("Resetting the Character Position."), 2);
  expectNear(floating->obj().position(), start);
  EXPECT_EQ(floating->obj().parent(), nullptr);
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_FALSE(game::CameraController::stop);
}

// ---------------------------------------------------------------------------------------------
// The panel

TEST_F(CharacterRoom, ThePanelMakesRoomTakesCharactersBackAndSendsWhatTheyHeldHome) {
  begin();
  makeRoom();
  makeGround("Floor", {0, -4}, {40, 1});
  auto* bar = makePanel(3);
  auto* a = makeCharacter("A", {0, 0, 0}, point(bar, 0));
  auto* b = makeCharacter("B", {0, 0, 0}, point(bar, 1));
  auto* c = makeCharacter("C", {0, 0, 0}, point(bar, 2));
  auto* d = makeCharacter("D", {6, -4, 0});
  d->isInCharacterBar = false;
  auto* shelf = makeArea("Shelf", {-8, 0}, {2, 1}, {{0, 0, 0}});
  auto* cup = makeItem("Cup", {0, 0, 0}, 1, {0.6f, 0.6f}, shelf->point(0));
  cup->ChildOfPAO = true;
  allowArea(cup, shelf);
  end();
  openPanel(bar);
  EXPECT_TRUE(a->isAllowToDrag);

  // C, taken from the third point and carried back over the panel near the first: A and B
  // each step one point along to the free third; let go, C takes the first.
  press(body(c));
  const bm::Vec3 over = point(bar, 0)->position() + bm::Vec3(0.2f, 1.0f, 0);
  moveTo(over);
  moveTo(over + bm::Vec3(0.1f, 0, 0));
  EXPECT_EQ(a->obj().parent(), point(bar, 1));
  EXPECT_EQ(b->obj().parent(), point(bar, 2));
  release(over);
  seconds(1.0f);
  EXPECT_EQ(c->obj().parent(), point(bar, 0));
  EXPECT_TRUE(c->isInCharacterBar);
  EXPECT_NEAR(c->obj().localScale().x, bar->CharacterScalingUpFactor, 1e-4f);
  for (auto* sr : c->obj().getComponentsInChildren<bm::SpriteRenderer>(true)) EXPECT_EQ(sr->sortingLayerName, "Character_Layer");
  EXPECT_FALSE(ItemMover::stop);

  // D comes from the room holding the cup; every point is full. Carried over the panel
  // nothing moves, and let go it joins the first point; the cup goes home to its shelf.
  putInHand(d, 0, cup);
  press(body(d));
  const bm::Vec3 over3 = point(bar, 2)->position() + bm::Vec3(0, 1.0f, 0);
  moveTo(over3);
  moveTo(over3 + bm::Vec3(0.1f, 0, 0));
  EXPECT_EQ(b->obj().parent(), point(bar, 2));
  release(over3);
  seconds(1.0f);
  EXPECT_EQ(d->obj().parent(), point(bar, 0));
  EXPECT_EQ(point(bar, 0)->childCount(), 2);
  EXPECT_EQ(cup->obj().parent(), shelf->point(0));
  EXPECT_TRUE(cup->ChildOfPAO);
  EXPECT_EQ(d->heldItem(0), nullptr);
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_FALSE(game::CameraController::stop);

  // Closing puts every one of them away, the two on the first point too.
  bar->ClosePanel();
  seconds(1.0f);
  EXPECT_FALSE(bar->obj().activeSelf());
  for (auto* x : {a, b, c, d}) {
    EXPECT_FALSE(x->isAllowToDrag) << x->obj().name();
    EXPECT_NEAR(x->obj().localScale().x, bar->CharacterScalingDownFactor, 1e-4f) << x->obj().name();
  }
}

TEST_F(CharacterRoom, ThePanelOpensSilentlyClosedAndScrollsOnlyWhenWiderThanTheView) {
  struct Case {
    bool scrollingOff;
    float width;
  };
  for (Case k : {Case{true, 12}, Case{false, 40}}) {
    SCOPED_TRACE(k.scrollingOff ? "one view wide" : "wide");
    begin();
    makeRoom();
    makeSoundManager();
    sound->CharacterScreenInSound = makeClip("in");
    sound->CharacterScreenOutSound = makeClip("out");
    auto* bar = makePanel(3, k.width);
    bar->isScrollingOff = k.scrollingOff;
    makeCharacter("A", {0, 0, 0}, point(bar, 0));
    end();
    auto* cam = camera->getComponent<bm::Camera>();
    const float view = 2 * cam->halfWidth();
    if (k.scrollingOff) {
      EXPECT_NEAR(bar->getComponent<bm::SpriteRenderer>()->bounds().size().x, view, 1e-3f);
      EXPECT_NEAR(bar->minimumX(), 0, 1e-3f);
      EXPECT_NEAR(bar->maximumX(), 0, 1e-3f);
    } else {
      EXPECT_NEAR(bar->maximumX() - bar->minimumX(), k.width - view, 1e-3f);
    }
    // Closed from the start, without a sound; the room can be panned at once.
    EXPECT_FALSE(bar->obj().activeSelf());
    EXPECT_TRUE(bm::audio().played().empty());
    EXPECT_FALSE(game::CameraController::stop);
    openPanel(bar);
    const float x0 = bar->obj().localPosition().x;
    const bm::Vec3 on = bar->obj().position() + bm::Vec3(0, 1.2f, 0);  // the panel, not a character
    press(on);
    moveTo(on + bm::Vec3(-5, 0, 0));
    moveTo(on + bm::Vec3(-4, 0, 0));
    release(on + bm::Vec3(-4, 0, 0));
    if (k.scrollingOff)
      EXPECT_NEAR(bar->obj().localPosition().x, x0, 1e-3f);
    else
      EXPECT_NEAR(bar->obj().localPosition().x, std::max(x0 - 4, bar->minimumX()), 1e-3f);
    bar->ClosePanel();
    seconds(1.0f);
    const auto& played = bm::audio().played();
    EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](const bm::PlayedSound& p) { return p.clip == "out"; }));
    bm::Engine::reset();
  }
}

TEST_F(CharacterRoom, ACharacterSentBackWhileThePanelClosesIsPutAwayLikeTheOthers) {
  begin();
  makeRoom();
  auto* bar = makePanel(3);
  auto* c = makeCharacter("Pip", {0, 0, 0}, point(bar, 1));
  end();
  openPanel(bar);
  press(body(c));
  moveTo({6, 2, 0});
  ASSERT_EQ(ItemMover::selectedItem.get(), c->object());
  bar->PanelButtonFunction();  // held over the room, not the panel: it stays in the finger
  EXPECT_EQ(ItemMover::selectedItem.get(), c->object());
  release({6, 2, 0});  // nothing below: back to the panel, which is closing
  seconds(1.0f);
  EXPECT_TRUE(onPanelPoint(bar, c));
  EXPECT_FALSE(c->isAllowToDrag);
  EXPECT_FALSE(c->getComponent<bm::Collider>()->enabled());
  EXPECT_NEAR(c->obj().localScale().x, bar->CharacterScalingDownFactor, 1e-4f);
  EXPECT_FALSE(c->obj().activeInHierarchy());
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_FALSE(game::CameraController::stop);
  // Opened again it wakes with the others.
  openPanel(bar);
  EXPECT_TRUE(c->isAllowToDrag);
  EXPECT_NEAR(c->obj().localScale().x, bar->CharacterScalingUpFactor, 1e-4f);
}

TEST_F(CharacterRoom, ACharacterLetGoOverThePanelWhileItSlidesShutIsPutAwayLikeTheOthers) {
  begin();
  makeRoom();
  makeGround("Floor", {0, -4}, {40, 1});
  auto* bar = makePanel(3);
  auto* a = makeCharacter("A", {0, 0, 0}, point(bar, 0));
  auto* c = makeCharacter("Pip", {4, -4, 0});
  c->isInCharacterBar = false;
  end();
  openPanel(bar);
  // The panel starts to close; before it is gone the child takes Pip from the floor and lets
  // go of it over the panel, where it still shows.
  bar->PanelButtonFunction();
  step(10);
  press(body(c));
  const bm::Vec3 over = point(bar, 2)->position() + bm::Vec3(0, 1, 0);
  moveTo(over);
  release(over);
  seconds(1.0f);
  EXPECT_FALSE(bar->obj().activeSelf()) << "the panel closed";
  ASSERT_TRUE(onPanelPoint(bar, c));
  for (auto* x : {a, c}) {
    SCOPED_TRACE(x->obj().name());
    EXPECT_FALSE(x->isAllowToDrag);
    EXPECT_FALSE(x->getComponent<bm::Collider>()->enabled());
    EXPECT_NEAR(x->obj().localScale().x, bar->CharacterScalingDownFactor, 1e-4f);
    EXPECT_FALSE(x->hand(0)->activeSelf());
  }
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_FALSE(game::CameraController::stop);
  // Opened again it wakes with the others.
  openPanel(bar);
  for (auto* x : {a, c}) {
    EXPECT_TRUE(x->isAllowToDrag) << x->obj().name();
    EXPECT_NEAR(x->obj().localScale().x, bar->CharacterScalingUpFactor, 1e-4f) << x->obj().name();
  }
}

TEST_F(CharacterRoom, TheButtonPressedWhileACharacterIsHeldOverThePanelTakesItBackFirst) {
  begin();
  makeRoom();
  makeGround("Floor", {0, -4}, {40, 1});
  auto* bar = makePanel(3);
  auto* c = makeCharacter("Pip", {4, -4, 0});
  c->isInCharacterBar = false;
  end();
  openPanel(bar);
  press(body(c));
  moveTo(point(bar, 2)->position() + bm::Vec3(0, 1, 0));
  bar->PanelButtonFunction();
  EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
  EXPECT_EQ(c->obj().parent(), point(bar, 2));
  release(point(bar, 2)->position() + bm::Vec3(0, 1, 0));
  seconds(1.0f);
  EXPECT_FALSE(bar->obj().activeSelf()) << "then the panel closed";
  EXPECT_FALSE(c->isAllowToDrag);
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_FALSE(game::CameraController::stop);
}

// ---------------------------------------------------------------------------------------------
// Clothes

class ClothRoom : public CharacterRoom {
 protected:
  // A cloth standing for variant `index`, lying on the wardrobe's shelf (its folding place).
  ClothAttacherObjects* makeCloth(const std::string& name, const std::string& tag, int index, PlacingObjectData* shelf,
                                  int pointIndex) {
    auto* cl = makeItem<ClothAttacherObjects>(name, {0, 0, 0}, 1, {1.6f, 1.5f}, shelf->point(static_cast<size_t>(pointIndex)));
    cl->obj().setTag(tag);
    cl->ChildOfPAO = true;
    cl->currentIndexHolding = index;
    for (int i = 0; i < 3; ++i) {
      cl->arrayOfFoldedTextures.push_back(makeSprite(named("folded", i), 1.6f, 1.5f));
      cl->arrayofUnFoldedTexture.push_back(makeSprite(named("open", i), 1.8f, 1.8f));
    }
    allowArea(cl, shelf);
    cl->myFoldedArea.emplace_back(shelf->getComponent<bm::Collider>());
    return cl;
  }
  static std::string shown(Interactable* it) { return it->getComponent<bm::SpriteRenderer>()->sprite->name; }
  static int activeIndex(const std::vector<bm::ObjectRef>& parts) {
    int n = 0, at = -1;
    for (size_t i = 0; i < parts.size(); ++i)
      if (parts[i]->activeSelf()) {
        ++n;
        at = static_cast<int>(i);
      }
    return n == 1 ? at : -1;
  }
};

TEST_F(ClothRoom, ADressOnACharacterSwapsWithWhatItWoreWhichFallsFolded) {
  begin();
  makeRoom();
  auto* floor = makeGround("Floor", {0, -4}, {40, 1});
  auto* shelf = makeArea("Shelf", {-6, 1}, {6, 2}, {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}});
  auto* plain = makeArea("Table", {6, 1}, {3, 1}, {{0, 0, 0}});
  auto* c = makeCharacter("Pip", {0, -4, 0});
  c->isInCharacterBar = false;
  auto* dress = makeCloth("Dress", "Dress", 2, shelf, 0);
  auto* shoes = makeCloth("Shoes", "Shoes", 1, shelf, 1);
  allowArea(dress, plain);
  end();
  ASSERT_EQ(c->currentDressNumber, 0);
  ASSERT_EQ(c->currentShoesNumber, 0);

  // Dress 2 onto a character wearing dress 0.
  const bm::Vec3 chest = c->obj().position() + bm::Vec3(0, 1.2f, 0);
  dragAndDrop(dress->obj().position(), chest);
  EXPECT_EQ(c->currentDressNumber, 2);
  EXPECT_EQ(activeIndex(c->arrayOfDress), 2);
  EXPECT_EQ(dress->currentIndexHolding, 0);
  EXPECT_EQ(shown(dress), "folded0");
  EXPECT_NEAR(dress->obj().position().y, floor->position().y, 1e-3f) << "what it wore falls to the floor below";
  EXPECT_NEAR(dress->obj().position().x, chest.x, 1e-3f);
  EXPECT_EQ(c->currentShoesNumber, 0) << "a dress leaves the shoes alone";
  EXPECT_FALSE(ItemMover::stop);

  // Shoes: only the shoes change.
  dragAndDrop(shoes->obj().position(), chest);
  EXPECT_EQ(c->currentShoesNumber, 1);
  EXPECT_EQ(activeIndex(c->arrayOfShoes), 1);
  EXPECT_EQ(shoes->currentIndexHolding, 0);
  EXPECT_EQ(c->currentDressNumber, 2);

  // Back on the shelf it folds; on another place it keeps the open look it had in the finger.
  dragAndDrop(dress->obj().position() + bm::Vec3(0, 0.3f, 0), shelf->point(2)->position());
  EXPECT_EQ(dress->obj().parent(), shelf->point(2));
  EXPECT_EQ(shown(dress), "folded0");
  dragAndDrop(dress->obj().position(), plain->point(0)->position());
  EXPECT_EQ(dress->obj().parent(), plain->point(0));
  EXPECT_EQ(shown(dress), "open0");
  // On the bare floor: it stays where it was let go, folded.
  dragAndDrop(dress->obj().position(), {-10, -3.8f, 0});
  expectNear(dress->obj().position(), {-10, -3.8f, 0});
  EXPECT_EQ(shown(dress), "folded0");
  EXPECT_FALSE(ItemMover::stop);
}

TEST_F(ClothRoom, ACharacterInTheOpenPanelIsNotDressed) {
  begin();
  makeRoom();
  auto* shelf = makeArea("Shelf", {-6, 1}, {6, 2}, {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}});
  auto* bar = makePanel(3);
  auto* c = makeCharacter("Pip", {0, 0, 0}, point(bar, 1));
  auto* dress = makeCloth("Dress", "Dress", 1, shelf, 0);
  end();
  openPanel(bar);
  dragAndDrop(dress->obj().position(), c->obj().position() + bm::Vec3(0, 1.0f, 0));
  EXPECT_EQ(c->currentDressNumber, 0);
  EXPECT_EQ(dress->currentIndexHolding, 1);
  EXPECT_EQ(dress->obj().parent(), shelf->point(0)) << "nothing under it takes it: it goes home";
  EXPECT_FALSE(ItemMover::stop);
}

// ---------------------------------------------------------------------------------------------
// Small behaviours

TEST_F(CharacterRoom, TheHighestActiveDressCountsAndFacesShowOneAtATime) {
  begin();
  makeRoom();
  auto* c = makeCharacter("Pip", {0, 0, 0});
  c->arrayOfDress[2]->setActive(true);
  end();
  EXPECT_EQ(c->currentDressNumber, 2);
  c->ChangeMyDressTo(1);
  EXPECT_EQ(activeCount(c->arrayOfDress), 1);
  EXPECT_TRUE(c->arrayOfDress[1]->activeSelf());
  EXPECT_TRUE(c->Surprize->activeSelf());
  EXPECT_FALSE(c->Normal->activeSelf());
}

TEST_F(CharacterRoom, ABedStepsAsideWhileSomeoneLiesOnItAndPointsKeepThingsCentred) {
  begin();
  makeRoom();
  auto* bed = makeArea("Bed", {0, 0}, {3, 1}, {{0, 0, 0}});
  auto* bedBox = bed->getComponent<bm::BoxCollider2D>();
  auto* sleep = w().createObject("Sleep", bed->object());
  auto* watch = bed->object()->addComponent<game::HandlingBedIssue>();
  watch->myChild = sleep;
  auto* spot = w().createObject("Spot");
  spot->addComponent<game::ForSettingClothesInCenter>();
  end();
  EXPECT_TRUE(bedBox->enabled());
  auto* sleeper = w().createObject("Sleeper", sleep);
  step();
  EXPECT_FALSE(bedBox->enabled());
  w().destroy(sleeper);
  step();
  step();
  EXPECT_TRUE(bedBox->enabled());

  auto* sock = w().createObject("Sock", spot);
  sock->setLocalPosition({0.4f, -0.2f, 0});
  step();
  expectNear(sock->localPosition(), {0, 0, 0});
}

TEST_F(CharacterRoom, TappingAHeldThingHandsTheRealOneToTheFinger) {
  begin();
  makeRoom();
  auto* c = makeCharacter("Pip", {0, -4, 0});
  c->isInCharacterBar = false;
  auto* real = makeItem("Lolly", {8, 0, 0}, 1, {0.6f, 0.6f});
  // (the hands are found at start; before it, by name)
  auto* tap = w().createObject("LollyInHand", c->obj().findChild("PlacingObjectForLeftHand/P"));
  auto* box = tap->addComponent<bm::BoxCollider2D>();
  box->size = {1.5f, 1.5f};
  box->isTrigger = true;
  tap->setLayer(bm::Layers::index("Ignore Raycast"));
  auto* h = tap->addComponent<game::ForHandItemTapped>();
  h->ObjectToSwitch = real;
  end();
  // On the part of the tap area that sticks out beyond the character.
  const bm::Vec3 at = tap->position() + bm::Vec3(-0.5f, 0.2f, 0);
  game::GameManager::Instance().ForUI = true;
  press(at);
  EXPECT_FALSE(h->handingOver());
  release(at);
  game::GameManager::Instance().ForUI = false;
  seconds(0.5f);

  press(at);
  EXPECT_EQ(ItemMover::selectedItem.get(), real->object());
  expectNear(real->obj().position(), at, 0.02f);
  for (auto* sr : real->obj().getComponentsInChildren<bm::SpriteRenderer>(true)) EXPECT_EQ(sr->sortingLayerName, "Drag_Layer");
  EXPECT_EQ(real->obj().parent(), nullptr);
  release(at);
  seconds(1.0f);
  EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_FALSE(game::CameraController::stop);
}

TEST_F(CharacterRoom, APairComesHomeTogether) {
  begin();
  makeRoom();
  auto* set = makeItem("TeaSet", {0, 0, 0}, 1, {1.6f, 1.0f});
  auto* cupPart = w().createObject("Cup", set->object());
  cupPart->setLocalPosition({0, 0.4f, 0});
  cupPart->addComponent<bm::BoxCollider2D>()->size = {0.5f, 0.5f};
  auto* saucerPart = w().createObject("Saucer", set->object());
  saucerPart->addComponent<bm::BoxCollider2D>()->size = {0.8f, 0.3f};
  auto* cupH = cupPart->addComponent<game::HandlingTwoItems>();
  auto* saucerH = saucerPart->addComponent<game::HandlingTwoItems>();
  cupH->MySecondBrother = saucerH;
  saucerH->MySecondBrother = cupH;
  end();
  EXPECT_FALSE(cupPart->getComponent<bm::Collider>()->enabled());
  cupH->SetInHands();
  saucerH->SetInHands();
  set->isAllowToDrag = false;
  cupPart->setParent(nullptr);
  cupPart->setPosition({5, 5, 0});
  saucerPart->setParent(nullptr);
  EXPECT_TRUE(cupH->isHanded);
  cupH->BackToInitial();
  seconds(1.0f);
  for (auto* part : {cupPart, saucerPart}) {
    EXPECT_EQ(part->parent(), set->object());
    EXPECT_FALSE(part->getComponent<bm::Collider>()->enabled());
  }
  expectNear(cupPart->localPosition(), {0, 0.4f, 0});
  EXPECT_FALSE(saucerH->isHanded);
  EXPECT_TRUE(set->isAllowToDrag);
}

// A half on its way home flies from where it was to its place on the pair, even while the pair
// is swept across the room: it never takes the pair's moves on top of its own way back (a tray
// snatched from the right and swept left threw its cup, coming from a hand on the left, out of
// the room).
TEST_F(CharacterRoom, AHalfFlyingHomeStaysBetweenWhereItWasAndItsCarriedPair) {
  begin();
  makeRoom();
  auto* tray = makeItem("Tray", {6, 0, 0}, 1, {2.0f, 1.0f});
  auto* cup = makeItem("Cup", {0.5f, 0.2f, 0}, 4, {0.9f, 0.9f}, tray->object());
  auto* cupH = cup->object()->addComponent<game::HandlingTwoItems>();
  // Picking the tray up calls its halves home, as the room's own wiring does.
  game::EventToken t = tray->OnTouchDown.subscribe([cupH] { cupH->BackToInitial(); });
  end();
  // The cup was handed on: it is out in a hand on the left of the room.
  cupH->SetInHands();
  cup->obj().setParent(nullptr);
  cup->obj().setPosition({-6, 0, 0});

  press({6.5f, 0, 0});  // on the tray, where it is drawn
  ASSERT_EQ(ItemMover::selectedItem.get(), tray->object());
  ASSERT_EQ(cup->obj().parent(), tray->object());
  for (float x : {3.0f, -0.5f, -4.0f, -7.5f, -7.5f, -7.5f}) {
    moveTo({x, 0, 0});
    const float trayAt = tray->obj().position().x + 0.5f;
    const float cupX = cup->obj().position().x;
    EXPECT_GE(cupX, std::min(-6.0f, trayAt) - 0.01f) << "tray swept to " << x;
    EXPECT_LE(cupX, std::max(-6.0f, trayAt) + 0.01f) << "tray swept to " << x;
  }
  release({-7.5f, 0, 0});
  seconds(1.0f);
  EXPECT_EQ(cup->obj().parent(), tray->object());
  expectNear(cup->obj().localPosition(), {0.5f, 0.2f, 0});
  EXPECT_FALSE(cupH->isHanded);
  tray->OnTouchDown.unsubscribe(t);
}

// A tea tray wired as a room wires it: landing in a hand hands its two halves out, picking it
// up again or putting a half away brings both home.
TEST_F(CharacterRoom, ATrayInAHandLetsItsHalvesGoAndGathersThemBack) {
  game::registerGameTypes();  // authored calls find their operations by the types' names
  begin();
  makeRoom();
  makeGround("Floor", {0, -4}, {40, 1});
  auto* pip = makeCharacter("Pip", {-4, -4, 0});
  auto* vee = makeCharacter("Vee", {4, -4, 0});
  auto* table = makeArea("Table", {0, 1}, {3, 1}, {{0, 0, 0}});
  auto* tray = makeItem("Tray", {0, 0, 0}, 1, {2.0f, 1.0f}, table->point(0));
  tray->ChildOfPAO = true;
  allowArea(tray, table);
  auto half = [&](const char* name, float x, int order) {
    auto* it = makeItem(name, {x, 0.2f, 0}, order, {0.9f, 0.9f}, tray->object());
    return std::make_pair(it, it->object()->addComponent<game::HandlingTwoItems>());
  };
  auto [pot, potH] = half("Teapot", -0.5f, 3);
  auto [cup, cupH] = half("Cup", 0.5f, 4);
  potH->MySecondBrother = cupH;
  cupH->MySecondBrother = potH;
  auto call = [](Interactable* it, const char* op) {
    return bm::ButtonCall{bm::ObjectRef(it->object()), it->obj().path(), "", op, false, ""};
  };
  auto* calls = tray->object()->addComponent<game::ItemEventCalls>();
  calls->onPlaced = {call(pot, "SetInHands"), call(cup, "SetInHands")};
  calls->onPicked = {call(pot, "BackToInitial")};
  for (auto* it : {pot, cup}) it->object()->addComponent<game::ItemEventCalls>()->onReset = {call(it, "BackToInitial")};
  end();
  for (CharacterManager* c : {pip, vee}) {
    c->isInCharacterBar = false;
    for (int i = 0; i < 2; ++i) {
      auto* hand = c->hand(i)->getComponent<PlacingObjectData>();
      for (Interactable* it : {tray, pot, cup}) allowArea(it, hand);
      calls->placedIn.emplace_back(hand);
    }
  }
  // (the landing is heard from the areas listed when the behaviour is switched on)
  calls->setEnabled(false);
  calls->setEnabled(true);
  auto collider = [](Interactable* it) { return it->getComponent<bm::Collider>()->enabled(); };
  auto home = [&](Interactable* it, bm::Vec3 local) {
    EXPECT_EQ(it->obj().parent(), tray->object()) << it->obj().name();
    expectNear(it->obj().localPosition(), local);
    EXPECT_FALSE(collider(it)) << it->obj().name() << " can be picked off its tray";
    EXPECT_TRUE(it->ChildOfPAO);
  };
  home(pot, {-0.5f, 0.2f, 0});
  home(cup, {0.5f, 0.2f, 0});

  // Set down on the table, the tray keeps its halves.
  dragAndDrop(tray->obj().position() + bm::Vec3(0.9f, 0, 0), {0.9f, 1.1f, 0});
  EXPECT_EQ(tray->obj().parent(), table->point(0));
  EXPECT_FALSE(collider(cup));

  // Into Pip's hand: the halves come loose, and the cup goes on to Vee.
  const bm::Vec3 pipHand = pip->hand(1)->position();
  dragAndDrop(tray->obj().position() + bm::Vec3(0.9f, 0, 0), pipHand + bm::Vec3(0.9f, 0, 0));
  ASSERT_EQ(pip->heldItem(1), tray->object());
  EXPECT_TRUE(potH->isHanded && cupH->isHanded);
  EXPECT_TRUE(collider(pot) && collider(cup));
  dragAndDrop(cup->obj().position(), vee->hand(0)->position());
  EXPECT_EQ(vee->heldItem(0), cup->object());
  EXPECT_EQ(pot->obj().parent(), tray->object());

  // Picking the tray up again gathers the cup from Vee's hand onto it.
  const bm::Vec3 grip = tray->obj().position() + bm::Vec3(0.9f, 0, 0);
  dragAndDrop(grip, {0.9f, 1.1f, 0});
  EXPECT_EQ(tray->obj().parent(), table->point(0));
  EXPECT_EQ(vee->heldItem(0), nullptr);
  EXPECT_FALSE(potH->isHanded || cupH->isHanded);
  EXPECT_EQ(ordersOf(tray->object()), (std::vector<int>{50, 52, 53})) << "back on the tray, drawn above it as at the start";
  home(pot, {-0.5f, 0.2f, 0});
  home(cup, {0.5f, 0.2f, 0});

  // Handed out again, and the teapot put away (as when its holder goes back to the panel):
  // the cup comes home with it.
  dragAndDrop(tray->obj().position() + bm::Vec3(0.9f, 0, 0), pipHand + bm::Vec3(0.9f, 0, 0));
  dragAndDrop(cup->obj().position(), vee->hand(0)->position());
  dragAndDrop(pot->obj().position(), vee->hand(1)->position());
  ASSERT_EQ(vee->heldItem(1), pot->object());
  pot->ResetMe();
  seconds(1.0f);
  home(pot, {-0.5f, 0.2f, 0});
  home(cup, {0.5f, 0.2f, 0});
  EXPECT_FALSE(vee->holdsAnything());
  EXPECT_FALSE(ItemMover::stop);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The characters' voices

namespace {

class ChatterRoom : public CharacterRoom {
 protected:
  void build() {
    items.clear();
    begin();
    makeRoom();
    makeSoundManager();
    makeGround("Floor", {0, -4.5f, 0});
    pip = makeCharacter("Pip", {-4, -4, 0});
    pip->isInCharacterBar = false;
    auto* o = w().createObject("Voices");
    chatter = o->addComponent<game::CharacterChatter>();
    chatter->characterNames = {"Pip"};
    for (auto [list, name] : {std::pair{&chatter->seatedLines, "pip_comfy"}, {&chatter->dressedLines, "pip_pretty"},
                              {&chatter->lyingLines, "pip_yawn"}, {&chatter->yumLines, "pip_yum"},
                              {&chatter->thanksLines, "pip_thanks"}})
      *list = {makeClip(name, 0.8f)};
    chatter->lyingPoses = {"lying"};
    chatter->foods = {"Apple", "Bread"};
    chair = makeArea("Chair", {2, -3, 0}, {2, 2}, {{0, 0, 0}});
    bed = makeArea("Bed", {6, -3, 0}, {2, 2}, {{0, 0, 0}});
    bed->clipToPlay = lying;
    pip->arrayOfAreasToCollideWith = {chair->getComponent<bm::Collider>(), bed->getComponent<bm::Collider>()};
    end();
    // Things to hand over, once the character knows its hands.
    for (const char* thing : {"Apple", "Cup"}) {
      auto* it = makeItem(thing, {thing[0] == 'A' ? 0.0f : 1.5f, 3, 0});
      for (int h = 0; h < 2; ++h) it->arrayOfAreasToCollideWith.push_back(pip->hand(h)->getComponent<bm::Collider>());
      items.push_back(it);
    }
    seconds(2);  // past the gap after the start
    bm::audio().clearPlayed();
  }

  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (auto& p : bm::audio().played())
      if (p.clip.rfind("pip_", 0) == 0) out.push_back(p.clip);
    return out;
  }

  CharacterManager* pip = nullptr;
  game::CharacterChatter* chatter = nullptr;
  PlacingObjectData *chair = nullptr, *bed = nullptr;
  std::vector<Interactable*> items;
};

}  // namespace

TEST_F(ChatterRoom, EachMomentSaysTheCharactersOwnLineOnTheEffectChannel) {
  struct Case {
    const char* moment;
    const char* line;
  };
  const Case cases[] = {{"seated", "pip_comfy"}, {"laid on the bed", "pip_yawn"}, {"dressed", "pip_pretty"},
                        {"handed food", "pip_yum"}, {"handed a cup", "pip_thanks"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.moment);
    bm::Engine::reset();
    build();
    const std::string m = k.moment;
    if (m == "seated") carry(pip, chair->obj().position());
    if (m == "laid on the bed") carry(pip, bed->obj().position());
    if (m == "dressed") pip->ChangeMyDressTo(2);
    if (m == "handed food" || m == "handed a cup") {
      pip->isAllowToChangeAnimation = true;
      Interactable* thing = items[m == "handed food" ? 0 : 1];
      dragAndDrop(thing->obj().position(), pip->hand(1)->position());
      ASSERT_EQ(pip->heldItem(1), &thing->obj());
    }
    seconds(0.5f);
    EXPECT_EQ(lines(), std::vector<std::string>{k.line});
    for (auto& p : bm::audio().played())
      if (p.clip == k.line) {
        EXPECT_EQ(p.objectPath, "SoundManager");
      }
  }
}

TEST_F(ChatterRoom, NeverTwoAtOnceNeverTheSameTwiceAndAtMostOneLineAGap) {
  build();
  auto a = makeClip("pip_a", 0.5f), b = makeClip("pip_b", 0.5f), longLine = makeClip("pip_long", 2.5f);
  EXPECT_TRUE(chatter->say(a));
  seconds(1.0f);
  EXPECT_FALSE(chatter->say(b)) << "inside the gap";
  seconds(0.6f);
  EXPECT_FALSE(chatter->say(a)) << "the same line twice in a row";
  EXPECT_TRUE(chatter->say(longLine));
  seconds(1.6f);
  EXPECT_FALSE(chatter->say(b)) << "the long line is still playing";
  seconds(1.0f);
  EXPECT_TRUE(chatter->say(b));
  // The hand's pick voice counts as a line: nothing is said over it.
  seconds(2.0f);
  chatter->heard(1.0f);
  EXPECT_FALSE(chatter->say(a));
  EXPECT_EQ(lines(), (std::vector<std::string>{"pip_a", "pip_long", "pip_b"}));
}

TEST_F(ChatterRoom, ALineDueJustAfterAnotherWaitsItsTurnAndALaterMomentReplacesIt) {
  build();
  // Picked up (the hand says one of its three pick voices) and seated 0.3 s later: the seat
  // line comes once the gap after the pick voice is over, never over it.
  press(body(pip));
  moveTo(chair->obj().position() + bm::Vec3(0, 1, 0));
  release(chair->obj().position() + bm::Vec3(0, 1, 0));
  seconds(0.6f);
  EXPECT_TRUE(lines().empty());
  seconds(1.2f);
  EXPECT_EQ(lines(), std::vector<std::string>{"pip_comfy"});
  int picks = 0;
  for (auto& p : bm::audio().played()) picks += p.clip == "giggle" || p.clip == "wheee" || p.clip == "hello";
  EXPECT_EQ(picks, 1);

  // Two moments inside one gap: only the later one is said, once its turn comes.
  seconds(2.0f);
  bm::audio().clearPlayed();
  auto a = makeClip("pip_a", 0.3f), b = makeClip("pip_b", 0.3f), c = makeClip("pip_c", 0.3f);
  EXPECT_TRUE(chatter->say(a));
  seconds(0.5f);
  chatter->sayWhenFree(b);
  seconds(0.2f);
  chatter->sayWhenFree(c);
  seconds(2.0f);
  EXPECT_EQ(lines(), (std::vector<std::string>{"pip_a", "pip_c"}));
}
