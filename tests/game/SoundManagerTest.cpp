// The sound service's channels, and the one background tune that survives room changes.
#include "game/core/BgSoundController.h"
#include "RoomFixture.h"

using namespace roomtest;
using game::SoundManager;

namespace {

// Three channels get a source here and the others are left as makeSoundManager() made them, so a
// test can also meet a channel that is missing. A test that needs them all adds the rest itself.
class SoundManagerTest : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    begin();
    makeSoundManager();
    auto* o = sound->object();
    // The loop goes over the addresses of the manager's own fields, so assigning through slot
    // fills the manager. With playOnAwake off, the sources stay silent until a test starts them,
    // and the played list counts only those starts.
    for (auto* slot : {&sound->loopSource, &sound->batOtherloopSource, &sound->fireOtherloopSource}) {
      auto* src = o->addComponent<bm::AudioSource>();
      src->loop = true;
      src->playOnAwake = false;
      *slot = src;
    }
    end();
  }
  std::vector<std::string> playingClips() { return bm::audio().playingClips(); }
};

TEST_F(SoundManagerTest, LoopTakesTheNewClipWithoutRestartingAndStopClearsIt) {
  EXPECT_EQ(SoundManager::instance.get(), sound);
  auto a = makeClip("hum_a", 3), b = makeClip("hum_b", 3);
  // The second call finds the source already playing and only changes its clip. That is why the
  // clip is the new one while the list of started sounds still has one entry.
  sound->PlayLoop(a);
  sound->PlayLoop(b);
  auto* loop = sound->loopSource.get();
  EXPECT_EQ(loop->clip, b);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_EQ(bm::audio().played().size(), 1u);  // started once, not restarted
  sound->StopLoop();
  EXPECT_FALSE(loop->isPlaying());
  EXPECT_FALSE(loop->clip);
}

TEST_F(SoundManagerTest, PropLoopsAreIndependent) {
  sound->BatOtherLoop(makeClip("bats", 3));
  sound->FireOtherLoop(makeClip("fire", 3));
  EXPECT_TRUE(sound->batOtherloopSource->isPlaying());
  EXPECT_TRUE(sound->fireOtherloopSource->isPlaying());
  // Stopping one loop must leave the other running, so both are started first.
  sound->BatStopOtherLoop();
  EXPECT_FALSE(sound->batOtherloopSource->isPlaying());
  EXPECT_TRUE(sound->fireOtherloopSource->isPlaying());
  // A channel the room does not have is simply silent.
  sound->OwlOtherLoop(makeClip("owl", 3));
  sound->OwlStopOtherLoop();
}

// Every named start/stop pair drives its own channel and no other.
TEST_F(SoundManagerTest, EachLoopPairDrivesOnlyItsOwnChannel) {
  using Clip = const bm::AudioClipPtr&;
  // The channel is a pointer to the manager's field and not a copy of it, so a source assigned
  // later is the one that start and stop work on.
  struct Pair {
    std::string what;
    bm::Ref<bm::AudioSource>* channel;
    std::function<void(Clip)> start;
    std::function<void()> stop;
  };
  SoundManager& m = *sound;
  const std::vector<Pair> pairs = {
      {"PlayLoop", &m.loopSource, [&](Clip c) { m.PlayLoop(c); }, [&] { m.StopLoop(); }},
      {"PlayOtherLoop", &m.OtherloopSource, [&](Clip c) { m.PlayOtherLoop(c); }, [&] { m.StopOtherLoop(); }},
      {"BatOtherLoop", &m.batOtherloopSource, [&](Clip c) { m.BatOtherLoop(c); }, [&] { m.BatStopOtherLoop(); }},
      {"FireOtherLoop", &m.fireOtherloopSource, [&](Clip c) { m.FireOtherLoop(c); }, [&] { m.FireStopOtherLoop(); }},
      {"OwlOtherLoop", &m.owlOtherloopSource, [&](Clip c) { m.OwlOtherLoop(c); }, [&] { m.OwlStopOtherLoop(); }},
      {"TvOtherLoop", &m.tvOtherloopSource, [&](Clip c) { m.TvOtherLoop(c); }, [&] { m.TvStopOtherLoop(); }},
      {"WindOtherLoop", &m.windOtherloopSource, [&](Clip c) { m.WindOtherLoop(c); }, [&] { m.WindStopOtherLoop(); }},
      {"CreepyHandOtherLoop", &m.CreepyHandOtherloopSource, [&](Clip c) { m.CreepyHandOtherLoop(c); },
       [&] { m.CreepyHandStopOtherLoop(); }},
  };
  for (auto& p : pairs) {
    // Channels that are still empty get a source here, because the checks below look into every
    // channel, not just the one being driven.
    if (!*p.channel) {
      auto* src = m.obj().addComponent<bm::AudioSource>();
      src->loop = true;
      src->playOnAwake = false;
      *p.channel = src;
    }
  }
  for (auto& p : pairs) {
    SCOPED_TRACE(p.what);
    const bm::AudioClipPtr clip = makeClip("loop_" + p.what, 3);
    p.start(clip);
    // A pair is recognised by its address, so both loops must go over the vector by reference. The
    // expected value is true for the pair itself and false for the others, which also shows that
    // the pairs before it were really stopped.
    for (auto& other : pairs) EXPECT_EQ((*other.channel)->isPlaying(), &other == &p) << other.what;
    EXPECT_EQ((*p.channel)->clip, clip);
    p.stop();
    EXPECT_FALSE((*p.channel)->isPlaying());
    EXPECT_FALSE((*p.channel)->clip);
  }
}

TEST_F(SoundManagerTest, EffectsInTheSameFrameOverlap) {
  // No frame passes between the two calls. Both clips are still playing afterwards, so the second
  // effect did not cut off the first.
  sound->PlayEffect(makeClip("pick_pop", 1));
  sound->PlayEffect(makeClip("cheer", 1));
  const auto& played = bm::audio().played();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_TRUE(played[0].oneShot);
  EXPECT_TRUE(played[1].oneShot);
  EXPECT_EQ(playingClips().size(), 2u);
  sound->PlayEffect(nullptr);  // a clip the room did not assign: nothing
  EXPECT_EQ(played.size(), 2u);
}

TEST_F(SoundManagerTest, CheerUpPlaysACheerThenTheHit) {
  // With a single cheer in the array the result does not depend on which entry is picked, and only
  // the order of cheer and hit is left to check.
  sound->arrayOfCheerUps = {makeClip("cheer")};
  sound->hitPSEffect = makeClip("hit");
  sound->PlayCherUp();
  const auto& played = bm::audio().played();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].clip, "cheer");
  EXPECT_EQ(played[1].clip, "hit");
}

// Calling loadRoom() twice stands for entering the same room twice: each call makes a whole new
// music object, and the controller has to settle which one stays.
class BgSoundTest : public RoomFixture {
 protected:
  // What a room file holds: the music object with its controller and a looping channel.
  bm::SceneObject* loadRoom() {
    begin();
    auto* o = w().createObject("BgSound");
    o->addComponent<game::BgSoundController>();
    auto* src = o->addComponent<bm::AudioSource>();
    src->clip = makeClip("bedroom_theme", 60);
    src->loop = true;
    end();
    return o;
  }
  int copies() {
    int n = 0;
    // An object on its way out can still be in the world's list, so it is not counted as a copy.
    for (auto& o : w().objects())
      if (o->name() == "BgSound" && !o->isDestroying()) ++n;
    return n;
  }
};

TEST_F(BgSoundTest, ReloadingTheRoomKeepsOneTuneWithoutRestart) {
  bm::SceneObject* first = loadRoom();
  EXPECT_EQ(game::BgSoundController::Instance(), first->getComponent<game::BgSoundController>());
  ASSERT_EQ(bm::audio().played().size(), 1u);

  // The pointer first is used again after this unload, which works only because the music object
  // outlives its scene.
  w().unloadScene();
  bm::Engine::get().sceneUnloaded();
  loadRoom();
  // One frame runs before the copies are counted, so the second object has been through an update
  // as well.
  step();
  EXPECT_EQ(copies(), 1);
  EXPECT_EQ(game::BgSoundController::Instance(), first->getComponent<game::BgSoundController>());
  EXPECT_TRUE(first->getComponent<bm::AudioSource>()->isPlaying());
  EXPECT_EQ(bm::audio().played().size(), 1u);  // the copy never started its own
}

}  // namespace
