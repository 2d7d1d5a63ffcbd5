// The haunted props, the cleaning tools and the things on strings, in small rooms built here:
// taps that a pop-up holds, taps in the middle of a show, loops that two props share, dust
// that waits for a clear floor, and a thread that stays on its balloon.
#include "RoomFixture.h"
#include "game/core/PlayMoments.h"
#include "app/Setup.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneTemplate.h"
#include "game/characters/AttacherObjects.h"
#include "game/characters/ThreadHandler.h"
#include "game/props/BatsWindow.h"
#include "game/props/BonsScript.h"
#include "game/props/Batscript.h"
#include "game/props/CandleScript.h"
#include "game/props/FirePlace.h"
#include "game/props/HallFire.h"
#include "game/props/MirrorGhostscript.h"
#include "game/props/MopCollision.h"
#include "game/props/OwlWingsMove.h"
#include "game/props/PropSupport.h"
#include "game/props/ReferenceScript.h"
#include "game/props/TvScript.h"

using namespace roomtest;

namespace {

class PropsTest : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    begin();
    makeRoom();
    makeSoundManager();
    for (auto* slot : {&sound->batOtherloopSource, &sound->fireOtherloopSource, &sound->windOtherloopSource,
                       &sound->tvOtherloopSource, &sound->owlOtherloopSource}) {
      auto* src = w().createObject("Loop", sound->object())->addComponent<bm::AudioSource>();
      src->loop = true;
      src->playOnAwake = false;
      *slot = src;
    }
    sound->GlassWindow = makeClip("glass");
    sound->windSound = makeClip("wind", 3);
    sound->BatsSound = makeClip("bats", 3);
    sound->FireSound = makeClip("fire", 3);
    sound->TVOn = makeClip("tv_on");
    sound->TvOff = makeClip("tv_off");
    sound->TvContinue = makeClip("tv_murmur", 3);
    sound->OwlSound = makeClip("owl", 3);
    sound->CandleOn = makeClip("candle_on");
    sound->CandleOf = makeClip("candle_off");
    sound->FruitFaceEyeON = makeClip("eye_on");
  }

  // A prop: a tap target of 2 x 2 at x, on an object with its name.
  template <class T>
  T* makeProp(const std::string& name, float x) {
    auto* o = w().createObject(name);
    o->setPosition({x, 2, 0});
    o->addComponent<bm::SpriteRenderer>()->sprite = makeSprite(name, 2, 2);
    o->addComponent<bm::BoxCollider2D>()->size = {2, 2};
    return o->addComponent<T>();
  }
  bm::SceneObject* makePart(const std::string& name, float alpha = 0) {
    auto* o = w().createObject(name);
    auto* sr = o->addComponent<bm::SpriteRenderer>();
    sr->sprite = makeSprite(name, 0.5f, 0.5f);
    sr->color.a = alpha;
    return o;
  }
  void tap(float x) {
    press({x, 2, 0});
    release({x, 2, 0});
  }
  bool channelPlays(const bm::Ref<bm::AudioSource>& c) { return c.get() && c->isPlaying(); }
  size_t playedCount() { return bm::audio().played().size(); }
};

TEST_F(PropsTest, APopUpStopsEveryTapButTheFires) {
  auto* window = makeProp<game::BatsWindow>("WindowClose", -12);
  auto* bat = makeProp<game::Batscript>("Bet1", -8);
  bat->Bat = bat->object();
  auto* candle = makeProp<game::CandleScript>("Candle", -4);
  candle->forChamgeObj = candle->object();
  auto* mirror = makeProp<game::MirrorGhostscript>("DressingTable", 0);
  auto* tv = makeProp<game::TvScript>("Tv", 4);
  auto* fire = makeProp<game::FirePlace>("Wood", 8);
  fire->fireParticle = makePart("Flame", 1);
  auto* hall = makeProp<game::HallFire>("wood1", 12);
  hall->fireParticle1 = makePart("F1", 1);
  end();
  game::GameManager::Instance().ForUI = true;
  for (float x : {-12.f, -8.f, -4.f, 0.f, 4.f, 8.f, 12.f}) tap(x);
  seconds(6);
  EXPECT_EQ(window->countBats, 0);
  EXPECT_EQ(bat->batCount, 0);
  EXPECT_EQ(candle->count, 0);
  EXPECT_EQ(mirror->countMirror, 0);
  EXPECT_EQ(tv->count, 0);
  EXPECT_FALSE(channelPlays(sound->batOtherloopSource));
  // The two fires are no buttons: they answer all the same.
  EXPECT_EQ(fire->fireCount, 1);
  EXPECT_EQ(hall->fireCount, 1);
  EXPECT_TRUE(channelPlays(sound->fireOtherloopSource));
  EXPECT_NEAR(fire->fireParticle->localScale().x, fire->litScale.x, 1e-3f);
  // Once the pop-up goes, the rest answer too.
  game::GameManager::Instance().ForUI = false;
  tap(-4);
  EXPECT_EQ(candle->count, 1);
  EXPECT_EQ(bm::audio().played().back().clip, "candle_on");
}

TEST_F(PropsTest, ASecondTapMidShowRunsTheOtherShowAndEndsAtRest) {
  auto* window = makeProp<game::BatsWindow>("WindowClose", -6);
  window->openWindow = makeSprite("open", 2, 2);
  window->closewindow = makeSprite("shut", 2, 2);
  window->eye1 = makePart("Eye1");
  window->eye2 = makePart("Eye2");
  auto* bats = w().createObject("Bats")->addComponent<bm::ParticleSystem>();
  bats->playOnAwake = false;
  window->batsParticle = bats;
  end();
  tap(-6);
  EXPECT_EQ(window->countBats, 1);
  EXPECT_EQ(window->getComponent<bm::SpriteRenderer>()->sprite->name, "open");
  EXPECT_TRUE(channelPlays(sound->windOtherloopSource));
  seconds(0.3f);
  tap(-6);  // mid fade-in
  EXPECT_EQ(window->countBats, 0);
  seconds(0.9f);  // the first chain (two fades of 0.5 s) has ended: the bats come out
  EXPECT_TRUE(bats->isPlaying());
  EXPECT_TRUE(channelPlays(sound->batOtherloopSource));
  seconds(0.8f);  // and the second has ended: all back at rest
  EXPECT_FALSE(bats->isPlaying());
  EXPECT_FALSE(channelPlays(sound->batOtherloopSource));
  EXPECT_FALSE(channelPlays(sound->windOtherloopSource));
  EXPECT_EQ(window->getComponent<bm::SpriteRenderer>()->sprite->name, "shut");
  EXPECT_NEAR(window->eye1->getComponent<bm::SpriteRenderer>()->color.a, 0, 1e-3f);
}

TEST_F(PropsTest, TheTelevisionSwitchedOffNeverMurmursFromAnEarlierSwitchOn) {
  auto* tv = makeProp<game::TvScript>("Tv", 0);
  tv->forChamgeObj = tv->object();
  tv->picture1 = makeSprite("on", 2, 2);
  tv->piture2 = makeSprite("off", 2, 2);
  end();
  tap(0);
  seconds(2);
  tap(0);  // still switching on: on again, a second murmur is due
  EXPECT_EQ(tv->count, 0);
  seconds(3.2f);
  EXPECT_EQ(tv->count, 1);
  EXPECT_TRUE(channelPlays(sound->tvOtherloopSource));
  tap(0);  // off before the second murmur is due
  EXPECT_EQ(tv->count, 0);
  EXPECT_FALSE(channelPlays(sound->tvOtherloopSource));
  seconds(4);
  EXPECT_FALSE(channelPlays(sound->tvOtherloopSource));
  EXPECT_EQ(tv->count, 0);
  EXPECT_EQ(tv->getComponent<bm::SpriteRenderer>()->sprite->name, "off");
}

TEST_F(PropsTest, ASharedLoopStopsOnlyWhenEveryPropUsingItRests) {
  auto* window = makeProp<game::BatsWindow>("WindowClose", -6);
  auto* bat = makeProp<game::Batscript>("Bet1", 0);
  auto* batObj = w().createObject("Bat");
  auto* anim = batObj->addComponent<bm::Animator>();
  anim->setEnabled(false);
  bat->Bat = batObj;
  auto* fire = makeProp<game::FirePlace>("Wood", 6);
  auto* hall = makeProp<game::HallFire>("wood1", 12);
  end();
  tap(-6);
  seconds(0.1f);  // window opening, its bats still to come
  tap(0);         // the bat wakes: the bats loop starts
  EXPECT_TRUE(anim->enabled());
  EXPECT_TRUE(channelPlays(sound->batOtherloopSource));
  tap(-6);  // window shuts at the end of its fades, and lets go of the bats loop
  seconds(1.5f);
  EXPECT_EQ(window->countBats, 0);
  EXPECT_TRUE(channelPlays(sound->batOtherloopSource)) << "the bat is still awake";
  tap(0);
  EXPECT_FALSE(anim->enabled());
  EXPECT_FALSE(channelPlays(sound->batOtherloopSource));
  EXPECT_EQ(game::props::loopHolders(game::PropLoop::Bat), 0);

  // The same for the two fires, in either order.
  tap(6);
  tap(12);
  seconds(0.2f);
  tap(6);  // the small fire dies down; the big one still burns
  EXPECT_EQ(fire->fireCount, 0);
  EXPECT_TRUE(channelPlays(sound->fireOtherloopSource));
  seconds(1.5f);
  EXPECT_EQ(hall->fireCount, 1);
  tap(12);
  seconds(1.6f);
  EXPECT_EQ(hall->fireCount, 0);
  EXPECT_FALSE(channelPlays(sound->fireOtherloopSource));
}

TEST_F(PropsTest, TheOwlHopsHootsAndSettlesAndATapOnTheWayRepeatsTheHop) {
  auto* owl = makeProp<game::OwlWingsMove>("Owl", 0);
  owl->Owl = owl->object();
  owl->upPosition = {0, 2.5f, 0};
  owl->downPosition = {0, 2, 0};
  auto* anim = owl->object()->addComponent<bm::Animator>();
  anim->setEnabled(false);
  end();
  tap(0);
  EXPECT_TRUE(anim->enabled());
  EXPECT_TRUE(channelPlays(sound->owlOtherloopSource));
  EXPECT_EQ(owl->owlCount, 0);  // changes at the end of the hop
  seconds(0.6f);
  EXPECT_EQ(owl->owlCount, 1);
  expectNear(owl->object()->localPosition(), {0, 2.5f, 0});
  tap(0);
  seconds(0.6f);
  EXPECT_EQ(owl->owlCount, 0);
  EXPECT_FALSE(anim->enabled());
  EXPECT_FALSE(channelPlays(sound->owlOtherloopSource));
}

// The bone's show ends with it back in the grass at the size the room gave it, after one
// tap and after a tap in the middle of a show alike.
TEST_F(PropsTest, TheBoneGoesBackToTheSizeTheRoomGaveIt) {
  for (float secondTapAt : {-1.0f, 2.7f}) {
    SCOPED_TRACE(secondTapAt < 0 ? "one tap" : "a second tap while it shrinks");
    TearDown();
    SetUp();
    auto* spot = makeProp<game::BonsScript>("BoneSpot", 0);
    auto* bone = w().createObject("Bone", spot->object());
    bone->setLocalPosition({0, 0.2f, 0});
    bone->setLocalScale({0.8f, 0.8f, 0.8f});
    spot->bone = bone;
    spot->popOutPosition = {0, 0.95f, 0};
    spot->restPosition = {0, 0.2f, 0};
    end();
    tap(0);
    if (secondTapAt > 0) {
      seconds(secondTapAt);
      ASSERT_LT(bone->localScale().x, 0.75f) << "the first show is shrinking the bone";
      tap(0);
    }
    seconds(2.0f);
    EXPECT_GT(bone->localScale().x, 0.79f) << "shown at its own size";
    seconds(4.0f);
    expectNear(bone->localPosition(), {0, 0.2f, 0});
    expectNear(bone->localScale(), {0.8f, 0.8f, 0.8f});
  }
}

class CleaningTest : public PropsTest {
 protected:
  void build() {
    auto* refObj = w().createObject("Reference");
    ref = refObj->addComponent<game::ReferenceScript>();
    dust = w().createObject("DustParticle1");
    dust->setPosition({0, -3, 0});
    dust->addComponent<bm::SpriteRenderer>()->sprite = makeSprite("dust", 2, 1);
    auto* box = dust->addComponent<bm::BoxCollider2D>();
    box->size = {2, 1};
    box->isTrigger = true;
    ref->DustParticle1 = dust;
    mop = makeItem("Mop", {-6, -3, 0}, 5, {1.6f, 1.6f});
    mop->object()->addComponent<game::MopCollision>();
    toy = makeItem("Toy", {6, -3, 0}, 5, {1.6f, 1.6f});
    makeGround("Floor", {0, -3.2f, 0});
    end();
  }
  float dustAlpha() { return dust->getComponent<bm::SpriteRenderer>()->color.a; }
  game::ReferenceScript* ref = nullptr;
  bm::SceneObject* dust = nullptr;
  game::Interactable* mop = nullptr;
  game::Interactable* toy = nullptr;
};

TEST_F(CleaningTest, RubbedDustFadesAndComesBackOnlyWhereNothingStands) {
  build();
  // Rub: hold the mop on the patch for a little over 100 physics steps.
  press({-6, -3, 0});
  moveTo({0, -3, 0});
  step(60);
  EXPECT_LT(dustAlpha(), 0.5f);
  EXPECT_GT(dustAlpha(), 0.0f);
  step(50);
  EXPECT_LT(dustAlpha(), 0.0f);  // gone
  moveTo({-6, -3, 0});
  release({-6, -3, 0});
  seconds(1);
  // A toy is put down on the spot before the dust is due back.
  dragAndDrop({6, -3, 0}, {0, -3, 0});
  ASSERT_NEAR(toy->object()->position().x, 0, 0.05f);
  seconds(21);
  EXPECT_LT(dustAlpha(), 0.0f) << "dust came back under the toy";
  dragAndDrop({0, -3, 0}, {8, -3, 0});
  seconds(2.5f);
  EXPECT_FLOAT_EQ(dustAlpha(), 1.0f);
}

TEST_F(CleaningTest, DustComesBackTwentySecondsAfterItIsFirstFoundGone) {
  build();
  press({-6, -3, 0});
  moveTo({0, -3, 0});
  step(110);
  moveTo({-6, -3, 0});
  release({-6, -3, 0});
  seconds(18);
  EXPECT_LT(dustAlpha(), 0.0f);
  seconds(3);
  EXPECT_FLOAT_EQ(dustAlpha(), 1.0f);
}

TEST_F(CleaningTest, TheLastPatchRubbedAwayIsAFinishedActivityOnceEachTime) {
  build();
  int done = 0;
  auto token = game::PlayMoments::OnActivityDone.subscribe([&](bm::Vec3, game::ActivityDone what) {
    done += what == game::ActivityDone::dustCleaned;
  });
  press({-6, -3, 0});
  moveTo({0, -3, 0});
  step(150);  // rubbed away, and rubbed on well past it
  EXPECT_EQ(done, 1);
  moveTo({-6, -3, 0});
  release({-6, -3, 0});
  seconds(22);  // the dust is back: cleaning it again is a new finish
  press({-6, -3, 0});
  moveTo({0, -3, 0});
  step(150);
  EXPECT_EQ(done, 2);
  release({0, -3, 0});
  game::PlayMoments::OnActivityDone.unsubscribe(token);
}

class ThreadTest : public PropsTest {
 protected:
  bm::TemplateRef threadTemplate() {
    std::string error;
    return bm::assets().get<bm::SceneTemplate>("thread", error);  // the game's own string
  }
  void build() {
    bm::setupEngine(bm::SetupOptions{});  // the thread's template names its types
    post = w().createObject("Post");
    post->setPosition({-4, -3, 0});
    balloon = makeItem<game::AttacherObjects>("Balloon", {-4, 1, 0}, 5, {1.6f, 1.6f});
    knot = w().createObject("Knot", balloon->object());
    knot->setLocalPosition({0, -0.8f, 0});
    balloon->startingStaticPoint = post;
    balloon->endingMovingPoint = knot;
    balloon->ThreadPrefab = threadTemplate();
    balloon->threadColor = {0.2f, 0.1f, 0.3f, 0.5f};
    balloon->threadWidth = 0.06f;
    balloon->object()->addComponent<game::ThreadHandler>();
    shelf = makeArea("Shelf", {6, 2, 0}, {2, 1}, {{0, 0, 0}});
    allowArea(balloon, shelf);
    end();
  }
  bm::LineRenderer* line() { return balloon->thread()->line(); }
  void TearDown() override {
    if (HasFailure()) for (auto& l : logLines) std::printf("log: %s\n", l.c_str());
    PropsTest::TearDown();
  }
  void expectLineOnBalloon() {
    ASSERT_NE(balloon->thread(), nullptr);
    ASSERT_EQ(line()->positionCount(), 2);
    expectNear(line()->positions[0], post->position());
    expectNear(line()->positions[1], knot->position());
  }
  bm::SceneObject* post = nullptr;
  bm::SceneObject* knot = nullptr;
  game::AttacherObjects* balloon = nullptr;
  game::PlacingObjectData* shelf = nullptr;
};

TEST_F(ThreadTest, TheLineFollowsTheItemEveryFrameAndGoesWithIt) {
  build();
  expectLineOnBalloon();
  EXPECT_FLOAT_EQ(line()->startWidth, 0.06f);
  EXPECT_FLOAT_EQ(line()->startColor.a, 1.0f);  // always opaque
  press({-4, 1, 0});
  EXPECT_EQ(line()->sortingLayerName, "Drag_Layer");
  for (float x = -3; x <= 2; x += 1) {
    moveTo({x, 0.5f, 0});
    expectLineOnBalloon();
  }
  release({2, 0.5f, 0});
  // Nothing takes it there: it springs home, the thread with it, frame by frame.
  for (int i = 0; i < 25; ++i) {
    step();
    expectLineOnBalloon();
  }
  expectNear(balloon->object()->position(), {-4, 1, 0});
  EXPECT_FALSE(game::ItemMover::stop);
  bm::SceneObject* threadObj = &balloon->thread()->obj();
  bm::ObjectRef threadRef(threadObj);
  w().destroy(balloon->object());
  step();
  EXPECT_FALSE(threadRef.get()) << "the thread outlived its balloon";
}

TEST_F(ThreadTest, ATakenBalloonSnapsToItsPointAndAFullPlaceSendsItHome) {
  build();
  dragAndDrop({-4, 1, 0}, {6, 2.2f, 0});
  expectNear(balloon->object()->position(), shelf->point(0)->position());
  EXPECT_EQ(balloon->object()->parent(), shelf->point(0));
  expectLineOnBalloon();
  // Home again, then the point is taken by something else: the balloon can't go there.
  balloon->ResetAttacherObject();
  seconds(0.5f);
  auto* other = makeItem("Other", {0, 0, 0}, 1, {1, 1}, shelf->point(0));
  (void)other;
  dragAndDrop({-4, 1, 0}, {6, 2.2f, 0});
  expectNear(balloon->object()->position(), {-4, 1, 0});
  EXPECT_FALSE(game::ItemMover::stop);
}

TEST_F(ThreadTest, ReactivatingTiesAFreshThreadAndLeavesNoOldOneBehind) {
  build();
  bm::ObjectRef first(&balloon->thread()->obj());
  balloon->object()->setActive(false);
  step();
  EXPECT_FALSE(first->activeInHierarchy());
  balloon->object()->setActive(true);
  step();
  EXPECT_FALSE(first.get());
  EXPECT_EQ(w().findAllWithTag("Thread").size(), 1u);
  expectLineOnBalloon();
}

}  // namespace
