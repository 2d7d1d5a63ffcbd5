// Every haunted prop of every room, tapped as a child would on the real rooms: each answers
// with something to see (a picture, a fade, a move, a flame, a flutter) and something to hear,
// and a second tap brings it back to rest with its looping sound quiet again. Each tap lands on
// the middle of the prop's picture, at a camera position where a finger reaches it. Props are
// found in the room as built, so whatever is added is toured too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/ReachCheck.h"
#include "app/Setup.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "game/core/MainScript.h"
#include "game/core/SoundManager.h"
#include "game/props/AllGhostApperScript.h"
#include "game/props/BatsWindow.h"
#include "game/props/Batscript.h"
#include "game/props/BonsScript.h"
#include "game/props/BrokenWoodDoor.h"
#include "game/props/CandleScript.h"
#include "game/props/DrumGhsot.h"
#include "game/props/FirePlace.h"
#include "game/props/HallFire.h"
#include "game/props/MirrorGhostscript.h"
#include "game/props/OwlWingsMove.h"
#include "game/props/PileRope.h"
#include "game/props/PumpkinObjScript.h"
#include "game/props/TvScript.h"
#include "game/props/WateTabScript.h"
#include "game/world/ItemMover.h"

namespace {

namespace fs = std::filesystem;
using bm::SceneObject;
using bm::Vec2;
using bm::Vec3;

// Everything a child could see change on an object: its picture, how see-through it is,
// whether its animation or particles run, and (unless an animation moves it anyway) where it
// stands and how big it is.
std::string looks() {
  std::ostringstream s;
  s.precision(3);
  for (auto& o : bm::world().objects()) {
    if (!o->activeInHierarchy()) continue;
    bool animated = false;
    for (auto* p = o.get(); p; p = p->parent())
      if (auto* a = p->getComponent<bm::Animator>(); a && a->enabled() && p != o.get()) animated = true;
    const bool ownAnim = o->getComponent<bm::Animator>() && o->getComponent<bm::Animator>()->enabled();
    s << o->path() << ":";
    if (auto* sr = o->getComponent<bm::SpriteRenderer>())
      s << (sr->sprite ? sr->sprite->name : "-") << " a" << std::max(0.0f, sr->color.a);
    if (auto* a = o->getComponent<bm::Animator>()) s << " anim" << a->enabled();
    if (auto* ps = o->getComponent<bm::ParticleSystem>()) s << " ps" << ps->isPlaying();
    if (!animated && !ownAnim) {
      const Vec3 p = o->localPosition(), k = o->localScale();
      s << " p" << p.x << "," << p.y << " k" << k.x << "," << k.y;
    }
    s << "\n";
  }
  return s.str();
}

// The lines of `after` that differ from `before`, restricted to what a prop's show may touch.
std::vector<std::string> changes(const std::string& before, const std::string& after) {
  std::map<std::string, std::string> b;
  std::istringstream bs(before), as(after);
  for (std::string l; std::getline(bs, l);) b[l.substr(0, l.find(':'))] = l;
  std::vector<std::string> out;
  for (std::string l; std::getline(as, l);) {
    const std::string key = l.substr(0, l.find(':'));
    // What moves by itself all the time is no answer to a tap, nor is the camera's pan to it.
    if (key.rfind("Ambience", 0) == 0 || key == "Main Camera")
      continue;
    if (b[key] != l) out.push_back(l);
  }
  return out;
}

bool anyLoopPlays() {
  auto* s = game::SoundManager::instance.get();
  if (!s) return false;
  for (auto* ch : {&s->batOtherloopSource, &s->fireOtherloopSource, &s->owlOtherloopSource, &s->windOtherloopSource,
                   &s->tvOtherloopSource, &s->CreepyHandOtherloopSource})
    if (ch->get() && ch->get()->isPlaying()) return true;
  return false;
}

template <class T>
void collect(std::vector<bm::ObjectRef>& out) {
  for (auto* c : bm::world().findObjectsOfType<T>(true)) out.emplace_back(c->object());
}

class PropTour : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!fs::exists(std::string(BM_GENERATED_CONTENT_DIR) + "/art/manifest.json"))
      GTEST_SKIP() << "built art is missing (a build without assets)";
    bm::Engine::reset();
    dir_ = fs::temp_directory_path() / ("bm-props-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    bm::SetupOptions setup;
    setup.dataDir = dir_.string();
    setup.headless = true;
    setup.seed = 5;
    bm::setupEngine(setup);
    oldLevel_ = bm::Log::level();
    bm::Log::setLevel(bm::LogLevel::Warning);
    bm::Log::setSink([this](bm::LogLevel l, std::string_view t) {
      if (l >= bm::LogLevel::Error) errors_ += std::string(t) + "\n";
    });
    started_ = true;
    std::string err;
    ASSERT_TRUE(bm::scenes().loadSceneNow(GetParam(), err)) << err;
    step(2);
    reach_ = bm::reachAcrossRoom();
  }
  void TearDown() override {
    if (!started_) return;
    bm::Log::setSink(nullptr);
    bm::Log::setLevel(oldLevel_);
    EXPECT_EQ(errors_, "") << "the tour logged errors";
    bm::Engine::reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) bm::Engine::get().frame(1.0f / 60.0f);
  }
  void seconds(float s) { step(static_cast<int>(s * 60)); }

  // Looks where a finger reaches the prop (the reach check's camera position, as a pan would
  // leave it) and taps the middle of its picture there, through the pointer's route.
  void tap(SceneObject* prop) {
    const bm::ReachPoint* at = nullptr;
    for (const bm::ReachPoint& p : reach_)
      if (p.target == prop->path()) at = &p;
    ASSERT_NE(at, nullptr) << prop->path() << " is not a tap target the reach check knows";
    ASSERT_TRUE(at->reached()) << bm::describeReachFailure(*at);
    auto* cam = bm::Camera::main();
    Vec3 c = cam->obj().position();
    cam->obj().setPosition({at->cameraX, c.y, c.z});
    step();
    const Vec3 s = cam->worldToScreen({at->world.x, at->world.y, 0});
    bm::input().touchDown(0, {s.x, s.y});
    step();
    bm::input().touchUp(0, {s.x, s.y});
    step();
    EXPECT_EQ(game::ItemMover::selectedItem.get(), nullptr) << "a tap on " << prop->path() << " picked an item";
    EXPECT_EQ(bm::physics().pressedObject(), nullptr);
  }

  std::vector<bm::ReachPoint> reach_;
  fs::path dir_;
  bm::LogLevel oldLevel_ = bm::LogLevel::Info;
  std::string errors_;
  bool started_ = false;
};

TEST_P(PropTour, EveryPropAnswersATapWithSomethingToSeeAndHearAndRestsAgain) {
  // Weak handles: a tap that led out of the room would leave raw pointers dangling.
  std::vector<bm::ObjectRef> props;
  collect<game::BatsWindow>(props);
  collect<game::Batscript>(props);
  collect<game::BrokenWoodDoor>(props);
  collect<game::BonsScript>(props);
  collect<game::PileRope>(props);
  collect<game::PumpkinObjScript>(props);
  collect<game::CandleScript>(props);
  collect<game::MirrorGhostscript>(props);
  collect<game::TvScript>(props);
  collect<game::OwlWingsMove>(props);
  collect<game::DrumGhsot>(props);
  collect<game::HallFire>(props);
  collect<game::FirePlace>(props);
  collect<game::AllGhostApperScript>(props);
  collect<game::WateTabScript>(props);
  ASSERT_GE(props.size(), 1u) << GetParam() << " has nothing that answers a tap";

  for (const bm::ObjectRef& ref : props) {
    SceneObject* prop = ref.get();
    ASSERT_NE(prop, nullptr) << GetParam() << ": a prop is gone (did a tap lead out of the room?)";
    const std::string what = prop->path();
    const std::string before = looks();
    const size_t heard = bm::audio().played().size();
    tap(prop);
    if (HasFatalFailure()) return;
    seconds(1);  // mid-show: the shortest shows (the bone's peek) are over again by 6 s
    const std::string during = looks();
    seconds(5);  // the longest show (the television's murmur) has begun
    ASSERT_EQ(bm::scenes().activeSceneName(), GetParam()) << what << ": a tap led out of the room";
    ASSERT_TRUE(ref.get()) << what << ": gone after its tap";
    auto seen = changes(before, looks());
    if (seen.empty()) seen = changes(before, during);
    EXPECT_FALSE(seen.empty()) << what << ": a tap changed nothing to see";
    EXPECT_GT(bm::audio().played().size(), heard) << what << ": a tap made no sound";
    // The bone and the ghost family have no second state; everything else goes back to rest.
    if (prop->getComponent<game::BonsScript>() || prop->getComponent<game::AllGhostApperScript>()) continue;
    tap(prop);
    if (HasFatalFailure()) return;
    seconds(4);
    EXPECT_FALSE(anyLoopPlays()) << what << ": back at rest, a loop still sounds";
  }

  // Everything busy at once, then off to another room: no prop's loop follows the child.
  for (const bm::ObjectRef& ref : props) {
    SceneObject* prop = ref.get();
    ASSERT_NE(prop, nullptr) << GetParam() << ": a prop is gone";
    tap(prop);
    if (HasFatalFailure()) return;
  }
  seconds(6);
  const std::string room = GetParam();
  if (room == "OutDoorScene" || room == "HallScene") {
    EXPECT_TRUE(anyLoopPlays()) << "nothing hums, crackles or hoots";
  }
  std::string err;
  ASSERT_TRUE(bm::scenes().loadSceneNow("SampleScene", err)) << err;
  step(2);
  for (const std::string& clip : bm::audio().playingClips())
    EXPECT_NE(clip.rfind("prop_", 0), 0u) << clip << " still sounds after the room was left";
}

INSTANTIATE_TEST_SUITE_P(Rooms, PropTour,
                         ::testing::Values("OutDoorScene", "BedRoomScene", "WashRoomScene", "HallScene", "DinningScene"));

}  // namespace
