// Component types that only the scene tests name, with a field of each kind the loader
// reads, and a fixture that points the engine at tests/data/scenes.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/SpriteAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/scene/SceneManager.h"

namespace scenetest {

// Gives the scene tests their component types and a fixture that sets up and clears the engine
// around a test. SetUp registers the types, points the assets at the fixture folders and connects
// Probe's static log to the fixture's own vector. From then on Probe's callbacks append to that
// vector while a test loads scenes or runs frames. TearDown cuts that link before it resets the
// engine.
enum class Mood { Calm, Spooky };

}  // namespace scenetest

// The names stand in the order of the enumerators, so position 1, "Spooky", matches Mood::Spooky.
// The specialization has to come before Probe declares its mood field, and outside scenetest,
// because it belongs to a template in bm.
template <>
struct bm::EnumNames<scenetest::Mood> {
  static constexpr const char* names[] = {"Calm", "Spooky"};
};

namespace scenetest {

struct Probe : bm::Behaviour {
  int count = 0;
  float speed = 1;
  bool flag = false;
  std::string label;
  bm::Vec3 offset;
  bm::Color tint;
  Mood mood = Mood::Calm;
  bm::ObjectRef target;
  bm::Ref<Probe> buddy;
  std::vector<bm::ObjectRef> points;
  bm::Sprite sprite;
  bm::LayerMask mask;

  // What onCreate saw: fields and references must be in place before it runs.
  bool created = false;
  // Starts at -1 so that an onCreate that never ran differs from one that saw a count of 0.
  int createdCount = -1;
  bool createdWithTarget = false;
  int creates = 0;
  int updates = 0;
  // Shared by all Probes, and not owned. While it is null the callbacks record nothing.
  static inline std::vector<std::string>* log = nullptr;

  void onCreate() override {
    created = true;
    ++creates;
    createdCount = count;
    createdWithTarget = static_cast<bool>(target);
    if (log) log->push_back("create " + label);
  }
  void onUpdate() override { ++updates; }
  void onDestroy() override {
    if (log) log->push_back("destroy " + label);
  }

  // These strings are the names under which the fields are declared. The bookkeeping members are
  // left out, so a copy starts with its own counters and not with those of its original.
  static void declareFields(bm::Fields<Probe>& f) {
    f.field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("flag", &Probe::flag)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("tint", &Probe::tint)
        .field("mood", &Probe::mood)
        .field("target", &Probe::target)
        .field("buddy", &Probe::buddy)
        .field("points", &Probe::points)
        .field("sprite", &Probe::sprite)
        .field("mask", &Probe::mask);
  }
};

// Derives from Component and not Behaviour, so it covers plain data that sits beside a Probe on
// the same object.
struct Marker : bm::Component {
  int id = 0;
  static void declareFields(bm::Fields<Marker>& f) { f.field("id", &Marker::id); }
};

inline void registerTestTypes() {
  bm::registerSceneTypes();
  bm::TypeRegistry::instance().add<Probe>("TestProbe");
  bm::TypeRegistry::instance().add<Marker>("TestMarker");
}

inline std::string fixtureDir() { return std::string(BM_TEST_DATA_DIR) + "/scenes"; }

class SceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestTypes();
    bm::assets().setRoots(fixtureDir() + "/content", fixtureDir() + "/generated");
    Probe::log = &log;  // what the fixture's behaviours did, in order
  }
  void TearDown() override {
    // Comes before the reset, so that objects destroyed by it no longer write to the log.
    Probe::log = nullptr;
    bm::Engine::reset();
    // The path is empty unless the test called makeTempContent, and then there is nothing to
    // delete.
    if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_);
  }
  std::vector<std::string> log;
  bm::World& w() { return bm::world(); }
  bm::SceneManager& sm() { return bm::scenes(); }
  void frame() { bm::Engine::get().frame(1.0f / 60); }
  bm::SceneObject* at(const std::string& path) { return w().findPath(path); }
  template <class T>
  T* comp(const std::string& path) {
    // Null can mean a missing object or a missing component, so callers check before they use it.
    auto* o = at(path);
    return o ? o->getComponent<T>() : nullptr;
  }
  // A copy of the fixture content that a test may add files to; becomes the source root.
  std::string makeTempContent() {
    // The process id and test name keep tests that run at the same time out of each other's
    // folders.
    tempDir_ = std::filesystem::temp_directory_path() /
               ("bm_scene_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(tempDir_);
    std::filesystem::copy(fixtureDir() + "/content", tempDir_, std::filesystem::copy_options::recursive);
    bm::assets().setRoots(tempDir_.string(), fixtureDir() + "/generated");
    return tempDir_.string();
  }
  // Call makeTempContent first: the path is joined to tempDir_, and while that is empty the file
  // would land relative to the working directory.
  void writeFile(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((tempDir_ / rel).parent_path());
    std::FILE* f = std::fopen((tempDir_ / rel).c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  // Scene roots, without holders that are on their way out.
  std::vector<std::string> rootNames() {
    std::vector<std::string> out;
    for (auto* r : w().roots()) out.push_back(r->name());
    return out;
  }

  std::filesystem::path tempDir_;
};

}  // namespace scenetest
