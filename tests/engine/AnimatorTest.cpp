// Animation players: interpolation, stepped tracks, events (once, across wraps), state
// changes, what the tracks write, and how damaged clip files are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/FrameStep.h"

using namespace bm;
namespace fs = std::filesystem;

namespace {


// Counts the operations clip events call on its object.
class EventProbe : public Behaviour {
 public:
  // Holds the calls in the order they came, repeats included. The tests compare the whole list, so
  // a missed, doubled or misplaced event shows up as a mismatch.
  std::vector<std::string> heard;
  // Optional hook that lets a test act from inside an event call, while the animator is still in
  // the middle of advance().
  std::function<void()> onStep;
  void step() {
    // Recorded before the hook runs, so the call is on the list whatever the hook then does to the
    // animator.
    heard.push_back("Step");
    if (onStep) onStep();
  }
  void land() { heard.push_back("Land"); }
  // "Step" and "Land" are the names that the "call" entries of the clips below use. A name changed
  // here must be changed in the JSON as well.
  static void declareFields(Fields<EventProbe>& f) { f.method("Step", &EventProbe::step).method("Land", &EventProbe::land); }
};

// Without `error`, a refused clip fails the calling test. With it, refusal is an expected outcome
// and the caller inspects the message itself. EXPECT_TRUE does not stop the test, so null can
// still be returned in either mode.
std::shared_ptr<AnimationClip> parse(const std::string& json, std::string* error = nullptr) {
  std::string e;
  auto c = parseAnimationClip(json, "test.json", e);
  if (error) *error = e;
  else EXPECT_TRUE(c) << e;
  return c;
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::instance().add<EventProbe>("AnimTestEventProbe");
    // The sink captures the fixture and keeps only warnings, so tests can count them without other
    // log levels getting in the way.
    Log::setSink([this](LogLevel l, std::string_view t) {
      if (l == LogLevel::Warning) warnings.emplace_back(t);
    });
  }
  void TearDown() override {
    // The sink holds `this`, so it has to be detached before the fixture is destroyed. Doing it
    // ahead of the reset also keeps messages logged during the reset out of `warnings`.
    Log::setSink(nullptr);
    Engine::reset();
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) Engine::get().frame(kFrame);
  }
  // Builds an object with a probe and an animator. `probe` is overwritten on each call, so it
  // refers to the latest object only.
  Animator* animated(const std::vector<AnimationClipPtr>& clips, const std::string& name = "Ghost") {
    SceneObject* o = world().createObject(name);
    probe = o->addComponent<EventProbe>();
    // Like a scene file: fields are set before the animator is first enabled.
    o->setActive(false);
    auto* a = o->addComponent<Animator>();
    a->clips = clips;
    // Activation puts the animator into its first clip without a play() call, which is why tests
    // can advance it straight away.
    o->setActive(true);
    return a;
  }
  EventProbe* probe = nullptr;
  std::vector<std::string> warnings;
};

// At t = 1.0 the position is halfway between the keys at 0.5 and 1.5, so x goes from 0 to 1 and y
// from 0 to 0.5. Times before the first key or after the last take that key's value: t = 0 gives
// the key at 0.5, t = 9 the one at 2.5.
TEST_F(AnimatorTest, PositionTrackInterpolatesBetweenKeysAndHoldsAtTheEnds) {
  auto clip = parse(R"({"name": "drift", "tracks": [{"path": "", "property": "position",
      "keys": [{"t": 0.5, "v": [0, 0]}, {"t": 1.5, "v": [2, 1]}, {"t": 2.5, "v": [2, 3, -1]}]}]})");
  EXPECT_FLOAT_EQ(clip->length, 2.5f);  // from the last key
  struct Case {
    float t;
    Vec3 expected;
  } cases[] = {{0.0f, {0, 0, 0}}, {0.5f, {0, 0, 0}}, {1.0f, {1, 0.5f, 0}}, {1.5f, {2, 1, 0}},
               {2.0f, {2, 2, 0}},  {2.5f, {2, 3, -1}}, {9.0f, {2, 3, -1}}};
  for (const Case& c : cases) {
    // advance() takes a step, not an absolute time, so each case needs a new animator starting at
    // zero. Reusing one would add the times of the earlier cases together.
    Engine::reset();
    TypeRegistry::instance().add<EventProbe>("AnimTestEventProbe");
    Animator* a = animated({clip});
    a->advance(c.t);
    const Vec3 p = a->object()->localPosition();
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << "t=" << c.t;
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << "t=" << c.t;
    EXPECT_NEAR(p.z, c.expected.z, 1e-4f) << "t=" << c.t;
  }
}

TEST_F(AnimatorTest, AdvancesInScaledTimeLoopsWrapAndOneOffsHoldTheirLastFrame) {
  auto bob = parse(R"({"name": "bob", "length": 1, "loop": true, "tracks": [{"property": "position",
      "keys": [{"t": 0, "v": [0, 0]}, {"t": 1, "v": [0, 1]}]}]})");
  auto fall = parse(R"({"name": "fall", "length": 1, "tracks": [{"property": "position",
      "keys": [{"t": 0, "v": [0, 0]}, {"t": 1, "v": [0, -1]}]}]})");
  Animator* a = animated({bob, fall});
  EXPECT_EQ(a->currentState(), "bob");  // the first clip is the starting state
  gameTime().setTimeScale(0.5f);
  frames(30);  // 0.25 s of game time
  EXPECT_NEAR(a->object()->localPosition().y, 0.25f, 1e-3f);
  gameTime().setTimeScale(1);
  // The clip goes from 0.25 to 1.25 s and wraps back to 0.25, so the same height is expected as
  // before. A clip that clamped at its end would give 1 instead.
  frames(60);  // 1.25 s: wrapped once
  EXPECT_NEAR(a->object()->localPosition().y, 0.25f, 1e-3f);
  EXPECT_TRUE(a->isPlaying());

  a->play("fall");
  EXPECT_EQ(a->currentState(), "fall");
  // 90 frames are 1.5 s, well past the one-second length, so the clip has ended and its last key
  // has been written.
  frames(90);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FLOAT_EQ(a->object()->localPosition().y, -1.0f);
  a->object()->setLocalPosition({0, 5, 0});  // a finished clip no longer fights other code
  frames(2);
  EXPECT_FLOAT_EQ(a->object()->localPosition().y, 5.0f);
}

TEST_F(AnimatorTest, EventsFireOnceWhenCrossedIncludingAcrossTheWrap) {
  // The events are listed out of time order on purpose of the check below: "Land" at 0 must still
  // be heard before "Step" at 0.5.
  auto walk = parse(R"({"name": "walk", "length": 1, "loop": true,
      "events": [{"t": 0.5, "call": "Step"}, {"t": 0, "call": "Land"}]})");
  Animator* a = animated({walk});
  std::vector<std::string> expected;
  a->advance(0.3f);  // [0, 0.3): the event at 0
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"Land"}));
  a->advance(0.2f);  // [0.3, 0.5): not yet
  EXPECT_EQ(probe->heard.size(), 1u);
  // A step of zero covers an empty interval. It must neither fire the event waiting at 0.5 nor
  // repeat the one at 0.
  a->advance(0.0f);
  EXPECT_EQ(probe->heard.size(), 1u);
  a->advance(0.1f);  // reaches 0.5
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"Land", "Step"}));
  a->advance(0.1f);
  EXPECT_EQ(probe->heard.size(), 2u);
  a->advance(0.6f);  // 0.7 -> 1.3: wraps, the event at 0 again
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"Land", "Step", "Land"}));
  // The step passes 0.5, 1.0, 1.5 and 2.0, which adds Step, Land, Step, Land to the three calls
  // already heard. A single large step must therefore deliver the events of each turn in order,
  // not just those of the last one.
  a->advance(2.0f);  // 0.3 -> 2.3: two whole turns
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"Land", "Step", "Land", "Step", "Land", "Step", "Land"}));

  // This event sits exactly at the clip's length. An interval that leaves out its end would never
  // reach it, so a clip that does not loop has to include its final moment.
  auto once = parse(R"({"name": "once", "length": 1, "events": [{"t": 1, "call": "Land"}]})");
  a->clips.push_back(once);
  probe->heard.clear();
  a->play("once");
  // Two seconds for a one-second clip: the second half shows that a finished clip does not fire
  // its last event again.
  frames(120);
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"Land"}));  // at the very end, once
}

// The step of 0.5 crosses both events, but "Step" at 0.2 switches to "rest" from inside the call.
// "Land" at 0.4 belongs to the abandoned clip and must not follow. The remaining 0.3 s is not
// carried over either, so the new state stands at 0.
TEST_F(AnimatorTest, EventThatChangesStateStopsTheOldClipsEvents) {
  auto jump = parse(R"({"name": "jump", "length": 1,
      "events": [{"t": 0.2, "call": "Step"}, {"t": 0.4, "call": "Land"}]})");
  auto rest = parse(R"({"name": "rest", "length": 1, "loop": true})");
  Animator* a = animated({jump, rest});
  probe->onStep = [a] { a->play("rest"); };
  a->advance(0.5f);
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"Step"}));
  EXPECT_EQ(a->currentState(), "rest");
  EXPECT_FLOAT_EQ(a->stateTime(), 0.0f);
}

TEST_F(AnimatorTest, SpriteAndActiveTracksStepInsteadOfBlending) {
  auto open = std::make_shared<SpriteAsset>();
  open->name = "eyes_open";
  auto shut = std::make_shared<SpriteAsset>();
  shut->name = "eyes_shut";
  // The clip is built in code because its sprites exist only in memory; parsed JSON would have to
  // refer to them by name.
  auto blink = std::make_shared<AnimationClip>();
  blink->name = "blink";
  blink->length = 1;
  AnimTrack sprite{"Face", AnimProperty::Sprite, {}};
  sprite.keys = {AnimKey{0, {}, 1, open}, AnimKey{0.5f, {}, 1, shut}, AnimKey{0.6f, {}, 1, open}};
  AnimTrack hat{"Hat", AnimProperty::Active, {}};
  // An Active key keeps its value in the first component: 1 switches the object on, 0 switches it
  // off.
  hat.keys = {AnimKey{0, {1, 0, 0, 0}, 1, nullptr}, AnimKey{0.5f, {0, 0, 0, 0}, 1, nullptr}};
  blink->tracks = {sprite, hat};

  SceneObject* ghost = world().createObject("Ghost");
  auto* face = world().createObject("Face", ghost)->addComponent<SpriteRenderer>();
  SceneObject* hatObj = world().createObject("Hat", ghost);
  auto* a = ghost->addComponent<Animator>();
  a->clips = {blink};
  // Here the animator is added to an object that is already active and gets its clips afterwards,
  // unlike in animated(), so the state is started explicitly.
  a->play("blink");
  // Times just before a key and exactly on it show where the step falls: 0.49 still has the old
  // value, 0.5 already has the new one. The hat has no key after 0.5 and stays off.
  struct Case {
    float t;
    const SpriteAsset* sprite;
    bool hatOn;
  } cases[] = {{0.0f, open.get(), true}, {0.49f, open.get(), true}, {0.5f, shut.get(), false}, {0.59f, shut.get(), false},
               {0.6f, open.get(), false}};
  float at = 0;
  for (const Case& c : cases) {
    // The cases hold absolute times, so each step is the difference from the previous one. The
    // cases must stay in ascending order.
    a->advance(c.t - at);
    at = c.t;
    EXPECT_EQ(face->sprite.get(), c.sprite) << "t=" << c.t;
    EXPECT_EQ(hatObj->activeSelf(), c.hatOn) << "t=" << c.t;
  }
}

// Paths are relative to the animator's object; a track without one acts on that object itself.
// Halfway through, rotation 0 to 40 gives 20. A scale written as the single number 1 counts for
// both axes, so going to [2, 3] gives 1.5 and 2.
TEST_F(AnimatorTest, TracksWriteRotationScaleColourAndAlphaOfTheirObjects) {
  auto glow = parse(R"({"name": "glow", "length": 1, "tracks": [
      {"property": "rotation", "keys": [{"t": 0, "v": 0}, {"t": 1, "v": 40}]},
      {"path": "Body", "property": "scale", "keys": [{"t": 0, "v": 1}, {"t": 1, "v": [2, 3]}]},
      {"path": "Body", "property": "color", "keys": [{"t": 0, "v": [1, 1, 1, 1]}, {"t": 1, "v": "#00000000"}]},
      {"path": "Body/Eye", "property": "alpha", "keys": [{"t": 0, "v": 1}, {"t": 1, "v": 0}]}]})");
  SceneObject* pumpkin = world().createObject("Pumpkin");
  SceneObject* body = world().createObject("Body", pumpkin);
  auto* bodySr = body->addComponent<SpriteRenderer>();
  auto* eyeSr = world().createObject("Eye", body)->addComponent<SpriteRenderer>();
  // Red rather than the same value in all channels, so that an alpha track that overwrote the
  // colour would be noticed.
  eyeSr->color = {1, 0, 0, 1};
  auto* a = pumpkin->addComponent<Animator>();
  a->clips = {glow};
  a->play("glow");
  a->advance(0.5f);
  EXPECT_NEAR(pumpkin->localEulerAngles().z, 20.0f, 1e-3f);
  EXPECT_NEAR(body->localScale().x, 1.5f, 1e-4f);
  EXPECT_NEAR(body->localScale().y, 2.0f, 1e-4f);
  EXPECT_NEAR(bodySr->color.r, 0.5f, 1e-4f);
  EXPECT_NEAR(bodySr->color.a, 0.5f, 1e-4f);
  EXPECT_NEAR(eyeSr->color.a, 0.5f, 1e-4f);
  EXPECT_EQ(eyeSr->color.r, 1.0f);  // alpha leaves the colour alone
  // Silence here means that each path led to an object the track could write to.
  EXPECT_TRUE(warnings.empty());
}

TEST_F(AnimatorTest, UnknownStateIsAWarningAndTheCurrentStateGoesOn) {
  auto idle = parse(R"({"name": "idle", "length": 1, "loop": true})");
  Animator* a = animated({idle}, "Witch");
  a->advance(0.4f);
  a->play("fly");
  EXPECT_EQ(a->currentState(), "idle");
  EXPECT_FLOAT_EQ(a->stateTime(), 0.4f);
  // ASSERT rather than EXPECT, because the lines below index into the list.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\"Witch\""), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("\"fly\""), std::string::npos) << warnings[0];

  auto lost = parse(R"({"name": "lost", "tracks": [{"path": "Broom", "property": "position", "keys": [{"t": 0, "v": [0, 0]}]}]})");
  a->clips.push_back(lost);
  // The state itself exists this time, but its track names a child the object does not have. The
  // warning is expected from play() alone, before time moves on.
  a->play("lost");
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[1].find("Broom"), std::string::npos) << warnings[1];
}

TEST_F(AnimatorTest, DamagedClipIsRefusedWithItsLineOrJsonPath) {
  struct Case {
    const char* json;
    const char* where;
  } cases[] = {
      {"{\"name\": \"a\",\n \"length\": 1\n \"loop\": true}", "test.json:3:"},
      {"{\"name\": \"a\", \"tracks\": [{\"property\": \"wiggle\", \"keys\": [{\"t\": 0, \"v\": 1}]}]}", "/tracks/0/property"},
      {"{\"tracks\": [{\"property\": \"position\", \"keys\": [{\"t\": 0, \"v\": [0, 0]}, {\"t\": 1, \"v\": \"up\"}]}]}",
       "/tracks/0/keys/1/v"},
      {"{\"tracks\": [{\"property\": \"alpha\", \"keys\": [{\"t\": 1, \"v\": 0}, {\"t\": 0.5, \"v\": 1}]}]}",
       "/tracks/0/keys/1/t"},
      {"{\"tracks\": [{\"paht\": \"Body\", \"property\": \"alpha\", \"keys\": [{\"t\": 0, \"v\": 1}]}]}", "/tracks/0/paht"},
      {"{\"tracks\": [{\"property\": \"color\", \"keys\": [{\"t\": 0, \"v\": \"#12\"}]}]}", "/tracks/0/keys/0/v"},
      {"{\"tracks\": [{\"property\": \"scale\", \"keys\": []}]}", "/tracks/0/keys"},
      {"{\"events\": [{\"t\": -1, \"call\": \"Step\"}]}", "/events/0/t"},
      {"{\"events\": [{\"t\": 0.5}]}", "/events/0/call"},
      {"{\"length\": \"long\"}", "/length"},
      {"[1, 2]", "test.json: /:"},
      {"{\"name\": \"a\",\n \"length\": 1e400}", "test.json:2: number overflow"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(parse(c.json, &error), nullptr) << c.json;
    // Only a part of the message is compared, so the wording around the location can change
    // freely.
    EXPECT_NE(error.find(c.where), std::string::npos) << "wanted " << c.where << " in: " << error;
  }
}

TEST_F(AnimatorTest, ClipAssetsLoadFromContentAndTheSampleClipsAreGood) {
  registerAnimTypes();
  const fs::path content = fs::path(BM_TEST_DATA_DIR).parent_path().parent_path() / "content";
  assets().setRoots(content.string(), "");
  for (const char* name : {"ghost_float", "pumpkin_glow", "cup_wobble"}) {
    std::string error;
    // load() serves several asset types through one pointer type. The cast is unchecked and relies
    // on the "clip" type yielding an AnimationClip.
    auto clip = std::static_pointer_cast<const AnimationClip>(assets().load("clip", name, error));
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, name);
    EXPECT_GT(clip->length, 0.0f);
    EXPECT_FALSE(clip->tracks.empty());
  }
  std::string error;
  EXPECT_EQ(assets().load("clip", "no_such_clip", error), nullptr);
  EXPECT_NE(error.find("no_such_clip"), std::string::npos) << error;

  // A clip file whose "name" is not its file name would give the state another name.
  const fs::path tmp = fs::temp_directory_path() / "bm_anim_clip_names";
  fs::create_directories(tmp / "anim");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // load() reads it.
  std::ofstream(tmp / "anim" / "bounce.json") << R"({"name": "bouncy", "length": 1})";
  assets().setRoots(tmp.string(), "");
  EXPECT_EQ(assets().load("clip", "bounce", error), nullptr);
  EXPECT_NE(error.find("/name"), std::string::npos) << error;
  fs::remove_all(tmp);
}

}  // namespace
