// The room's memory on a small scene of its own: a record survives being killed mid-write
// (the file is the room before or after some save, never a mix), kept fields reach a
// behaviour that starts only after the restore switched it on, and the file's own checks
// turn away every kind of damage.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/scene/RoomMemory.h"
#include "engine/settings/StoreFile.h"
#include "tests/engine/SceneTestTypes.h"
#include "tests/TestFiles.h"

using namespace bm;
namespace fs = std::filesystem;

namespace {

// A thing in the room that keeps its place and a number; its start sets the number, as a
// behaviour's start sets its run-time state.
struct Keeper : Behaviour {
  int generation = 0;
  int startsWith = 0;
  static void declareFields(Fields<Keeper>& f) {
    f.field("startsWith", &Keeper::startsWith).keepsPlace().kept("generation", &Keeper::generation);
  }
  void onStart() override { generation = startsWith; }
};

constexpr int kItems = 6;

std::string atticScene() {
  std::string items;
  for (int i = 0; i < kItems; ++i)
    items += std::string(i ? "," : "") + R"({"name": "Item)" + std::to_string(i) +
             R"(", "components": [{"type": "RoomKeeper"}]})";
  return R"({"scene": "Attic", "objects": [
    {"name": "Room", "children": [
      {"name": "Left", "children": [)" + items + R"(]},
      {"name": "Right"},
      {"name": "Box", "active": false, "components": [{"type": "RoomKeeper", "startsWith": 3}]}
    ]}]})";
}

class RoomMemoryTest : public scenetest::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    static bool registered = false;
    if (!registered) TypeRegistry::instance().add<Keeper>("RoomKeeper");
    registered = true;
    makeTempContent();
    writeFile("scenes/Attic.json", atticScene());
    writeFile("scenes/catalogue.json", R"({"scenes": ["Hall", "Bedroom", "Attic"]})");
    std::string tmpl = (fs::temp_directory_path() / "bm-rooms-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    data_ = tmpl;
  }
  void TearDown() override {
    SceneFixture::TearDown();
    std::error_code ec;
    fs::remove_all(data_, ec);
  }
  void enterAttic() {
    roomMemory().setFolder(data_.string());
    roomMemory().setRooms({"Attic"});
    std::string errors;
    ASSERT_TRUE(sm().loadSceneNow("Attic", errors)) << errors;
    frame();
  }
  // Generation g of the attic: every item on the side of g's parity, g along, keeping g.
  void arrange(int g) {
    SceneObject* side = at(g % 2 ? "Room/Right" : "Room/Left");
    for (int i = 0; i < kItems; ++i) {
      SceneObject* o = nullptr;
      for (const char* s : {"Room/Left/Item", "Room/Right/Item"})
        if (!o) o = at(s + std::to_string(i));
      o->setParent(side, false);
      o->setLocalPosition({static_cast<float>(g), static_cast<float>(i), 0});
      o->getComponent<Keeper>()->generation = g;
    }
  }
  fs::path data_;
};

TEST_F(RoomMemoryTest, KilledWhileSavingLeavesTheRoomAsOneSaveOrAnotherNeverAMix) {
  const fs::path file = fs::path(data_) / RoomMemory::kFolderName / "Attic.txt";
  std::mt19937 rng(2024);
  std::uniform_int_distribution<int> delayUs(0, 4000);
  int lastGeneration = 0;
  for (int round = 0; round < 150; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Log::setLevel(LogLevel::Off);
      close(ready[0]);
      enterAttic();
      // Saving from now on: the kill below lands in the middle of the saves, however slow the
      // start was (a sanitizer build on a busy machine).
      const char go = 1;
      if (write(ready[1], &go, 1) != 1) _exit(2);
      for (int g = lastGeneration + 1;; ++g) {
        arrange(g);
        roomMemory().saveNow();
      }
    }
    close(ready[1]);
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1) << "round " << round << ": the writer never started";
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!fs::exists(file)) {
      ASSERT_EQ(lastGeneration, 0) << "round " << round << ": a saved room disappeared";
      continue;
    }
    nlohmann::json body;
    std::string why;
    ASSERT_TRUE(RoomMemory::parse(readAll(file), body, why)) << "round " << round << ": " << why;
    ASSERT_FALSE(fs::exists(file.string() + ".damaged")) << "round " << round;
    // One generation for all of them, each item in one place, on the side of that generation.
    const auto& objects = body["objects"];
    int g = -1;
    for (int i = 0; i < kItems; ++i) {
      const std::string key = "Room/Left/Item" + std::to_string(i);
      ASSERT_TRUE(objects.contains(key)) << "round " << round << ": " << key << " lost";
      const auto& rec = objects[key];
      const int mine = rec["components"]["RoomKeeper"]["fields"]["generation"].get<int>();
      if (g < 0) g = mine;
      ASSERT_EQ(mine, g) << "round " << round << ": a mix of two saves";
      ASSERT_EQ(rec["pos"][0].get<float>(), static_cast<float>(g)) << "round " << round;
      if (g % 2) {
        ASSERT_EQ(rec["parent"], "Room/Right") << "round " << round;
      } else {
        ASSERT_FALSE(rec.contains("parent")) << "round " << round;
      }
    }
    ASSERT_GE(g, lastGeneration) << "round " << round << ": the room went back in time";
    lastGeneration = g;
  }
  ASSERT_GT(lastGeneration, 0) << "no save ever finished";
  // The room read back: every item in exactly one place, as the last save left it.
  enterAttic();
  for (int i = 0; i < kItems; ++i) {
    const std::string name = "Item" + std::to_string(i);
    SceneObject* left = at("Room/Left/" + name);
    SceneObject* right = at("Room/Right/" + name);
    ASSERT_TRUE((left != nullptr) != (right != nullptr)) << name << " is in two places or none";
    SceneObject* o = left ? left : right;
    EXPECT_EQ(o == right, lastGeneration % 2 == 1);
    EXPECT_EQ(o->getComponent<Keeper>()->generation, lastGeneration);
  }
}

// The box starts switched off; the child left it on, keeping 9. Its start runs only once the
// restore has switched it on, and what it keeps is put back after that start, not undone by it.
TEST_F(RoomMemoryTest, AThingSwitchedOnByTheRestoreGetsItsKeptStateAfterItsOwnStart) {
  enterAttic();
  SceneObject* box = at("Room/Box");
  box->setActive(true);
  frame();
  box->getComponent<Keeper>()->generation = 9;
  ASSERT_TRUE(roomMemory().saveNow());
  std::string errors;
  ASSERT_TRUE(sm().loadSceneNow("Hall", errors)) << errors;
  frame();
  // Left again at once, before the box had its start: what it keeps is written all the same.
  enterAttic();
  ASSERT_TRUE(sm().loadSceneNow("Hall", errors)) << errors;
  frame();
  enterAttic();
  box = at("Room/Box");
  ASSERT_TRUE(box->activeSelf());
  frame();
  EXPECT_EQ(box->getComponent<Keeper>()->generation, 9);
}

TEST(RoomFileTest, TheFileTurnsAwayEveryKindOfDamage) {
  const nlohmann::json body = {{"objects", {{"Room/Cup", {{"pos", {1, 2, 0}}}}}}};
  const std::string good = RoomMemory::format(body);
  nlohmann::json back;
  std::string why;
  ASSERT_TRUE(RoomMemory::parse(good, back, why)) << why;
  EXPECT_EQ(back, body);
  const std::string header = std::string(RoomMemory::kHeader) + "\n";
  const struct {
    const char* what;
    std::string text;
  } bad[] = {
      {"empty", ""},
      {"cut in the middle", good.substr(0, good.size() / 2)},
      {"without its last line end", good.substr(0, good.size() - 1)},
      {"a byte changed", [&] {
         std::string s = good;
         s[header.size() + 5] = 'X';
         return s;
       }()},
      {"another version", "boomanor-room 2" + good.substr(header.size() - 1)},
      {"someone else's file", "hello\n"},
      {"a record that is not an object", [&] {
         const std::string line = "[1,2,3]";
         return header + line + "\nend " + std::to_string(line.size()) + " " +
                storefile::hex8(storefile::checksum(line)) + "\n";
       }()},
  };
  for (auto& b : bad) {
    SCOPED_TRACE(b.what);
    nlohmann::json j;
    std::string w;
    EXPECT_FALSE(RoomMemory::parse(b.text, j, w));
    EXPECT_FALSE(w.empty());
  }
}

}  // namespace
