// The house's hints and cheers in small rooms built in code: when the pointing hand comes
// (idle, or only empty places touched), what it points at (the next step of something
// begun, else the untried thing nearest the middle), how it gets out of the way (at the
// first touch, never during a drag, once a minute), and the cheer at a finished activity.
#include "RoomFixture.h"
#include "engine/render/ParticleSystem.h"
#include "game/activities/HintHand.h"
#include "game/activities/MudDigging.h"
#include "game/activities/SeedBag.h"
#include "game/activities/ShovalCollision.h"
#include "game/core/Praise.h"

namespace {

using game::HintHand;
using game::Interactable;
using namespace roomtest;

class HintRoom : public RoomFixture {
 protected:
  void build(bool withGarden = false) {
    begin();
    makeRoom();
    makeSoundManager();
    makeGround("Floor", {0, -4.5f, 0});
    near = makeItem("Near", {1, -1, 0});
    far = makeItem("Far", {-3, 2, 0});
    makeItem("OutOfView", {14, 0, 0});
    if (withGarden) {
      auto* patch = w().createObject("Patch");
      patch->setPosition({-2, -3, 0});
      mud = patch->addComponent<game::MudDigging>();
      bag = makeItem("SeedBag", {4, 2, 0});
      bag->obj().addComponent<game::SeedBag>();
      shovel = makeItem("Shovel", {-4, 2, 0});
      shovel->obj().addComponent<game::ShovalCollision>();
    }
    auto* o = w().createObject("Hint");
    handSprite = o->addComponent<bm::SpriteRenderer>();
    handSprite->sprite = makeSprite("hint_hand", 1.2f, 1.4f);
    hint = o->addComponent<HintHand>();
    hint->hand = handSprite;
    end();
  }

  bool pointsAt(const Interactable* it) const { return hint->isShowing() && hint->pointedAt() == it->object(); }
  void tapAt(bm::Vec3 world) {
    press(world);
    release(world);
  }

  Interactable *near = nullptr, *far = nullptr, *bag = nullptr, *shovel = nullptr;
  game::MudDigging* mud = nullptr;
  HintHand* hint = nullptr;
  bm::SpriteRenderer* handSprite = nullptr;
};

TEST_F(HintRoom, AfterEightSecondsWithoutATouchItPointsAtTheUntriedThingNearestTheMiddle) {
  build();
  seconds(7.8f);
  EXPECT_FALSE(hint->isShowing());
  seconds(0.4f);
  ASSERT_TRUE(pointsAt(near));
  seconds(0.5f);
  EXPECT_GT(handSprite->color.a, 0.9f);
  EXPECT_LT((hint->obj().position() - near->obj().position()).xy().x, 1.0f) << "the hand rests beside the thing";
  EXPECT_EQ(hint->obj().getComponent<bm::Collider>(), nullptr) << "the hand takes no touch";

  // It goes by itself after a few seconds.
  seconds(4.0f);
  EXPECT_FALSE(hint->isShowing());
  seconds(0.5f);
  EXPECT_LE(handSprite->color.a, 0.0f);
}

TEST_F(HintRoom, AThingTheChildHasTriedIsNotShownAgain) {
  build();
  dragAndDrop(near->obj().position(), near->obj().position() + bm::Vec3(0.5f, 0, 0));
  seconds(8.5f);
  EXPECT_TRUE(pointsAt(far));
}

TEST_F(HintRoom, TheFirstTouchSendsItAwayAndItNeverComesDuringADragOrMoreThanOnceAMinute) {
  build();
  seconds(8.5f);
  ASSERT_TRUE(hint->isShowing());
  press({5, -3, 0});  // an empty place
  EXPECT_FALSE(hint->isShowing());
  seconds(0.3f);
  EXPECT_LE(handSprite->color.a, 0.0f);
  release({5, -3, 0});

  // A drag held for 20 s over the time the next hint is due (a minute after the first): no
  // hand, however long it lasts.
  seconds(50.0f);
  bm::input().touchDown(0, screenOf(far->obj().position()));
  for (int i = 0; i < 20 * 60; ++i) {
    step();
    ASSERT_FALSE(hint->isShowing()) << "during the drag, frame " << i;
  }
  release(far->obj().position());

  // The hint that was due comes once the finger has been off for 8 s.
  seconds(7.0f);
  EXPECT_FALSE(hint->isShowing());
  seconds(2.0f);
  ASSERT_TRUE(hint->isShowing());
  seconds(5.0f);
  EXPECT_FALSE(hint->isShowing());
  seconds(20.0f);
  EXPECT_FALSE(hint->isShowing()) << "a second hint within the minute";
}

TEST_F(HintRoom, TouchingOnlyEmptyPlacesBringsItAfterFifteenSecondsATouchOnAThingDoesNot) {
  struct Case {
    const char* what;
    bool onAThing;
    bool hinted;
  };
  for (const Case k : {Case{"empty floor", false, true}, Case{"a thing", true, false}}) {
    SCOPED_TRACE(k.what);
    bm::Engine::reset();
    build();
    // A touch every 3 s for 16 s: the idle rule never fires.
    for (int i = 0; i < 6; ++i) {
      tapAt(k.onAThing ? far->obj().position() : bm::Vec3{5, -3, 0});
      seconds(2.7f);
    }
    EXPECT_EQ(hint->isShowing(), k.hinted);
  }
}

TEST_F(HintRoom, ABegunGardenPatchShowsItsNextTool) {
  build(true);
  mud->isDigged = true;
  seconds(8.5f);
  EXPECT_TRUE(pointsAt(bag)) << "seeds for a dug patch";
  tapAt({5, -3, 0});
  mud->isSeeded = true;
  seconds(61.0f);
  EXPECT_TRUE(pointsAt(shovel)) << "the shovel to cover sown seeds";
}

// ---------------------------------------------------------------------------------------------
// Cheers

class PraiseRoom : public RoomFixture {
 protected:
  void build() {
    begin();
    makeRoom();
    makeSoundManager();
    auto* o = w().createObject("Praise");
    auto* s = w().createObject("Sparkle", o);
    sparkle = s->addComponent<bm::ParticleSystem>();
    sparkle->playOnAwake = false;
    sparkle->rateOverTime = 0;
    praise = o->addComponent<game::Praise>();
    praise->cheers = {makeClip("hooray", 0.8f), makeClip("well_done", 0.8f), makeClip("yay", 0.8f)};
    praise->sparkle = sparkle;
    end();
  }
  std::vector<std::string> cheers() const {
    std::vector<std::string> out;
    for (auto& p : bm::audio().played()) out.push_back(p.clip);
    return out;
  }
  game::Praise* praise = nullptr;
  bm::ParticleSystem* sparkle = nullptr;
};

TEST_F(PraiseRoom, EachFinishCheersOnceWithASparkleAtTheSpotAndCheersNeverOverlapOrRepeat) {
  build();
  game::PlayMoments::activityDone({3, -2, 0}, game::ActivityDone::fireLit);
  step();
  EXPECT_EQ(cheers().size(), 1u);
  EXPECT_GT(sparkle->particleCount(), 0);
  EXPECT_NEAR(sparkle->obj().position().x, 3, 1e-4);
  EXPECT_NEAR(sparkle->obj().position().y, -2, 1e-4);

  // A second finish while the cheer plays: a sparkle, no second voice.
  game::PlayMoments::activityDone({-1, 0, 0}, game::ActivityDone::glassFilled);
  step();
  EXPECT_EQ(cheers().size(), 1u);
  EXPECT_EQ(praise->cheered(), 2);

  for (int i = 0; i < 12; ++i) {
    seconds(1.0f);
    game::PlayMoments::activityDone({0, 0, 0}, game::ActivityDone::dishBaked);
  }
  const auto said = cheers();
  ASSERT_EQ(said.size(), 13u);
  for (size_t i = 1; i < said.size(); ++i) EXPECT_NE(said[i], said[i - 1]) << "cheer " << i;
}

}  // namespace
