// docs/making-a-room.md kept true: every piece of JSON on the page is cut from its example
// room, and the room, added to a copy of the content as the page says, passes the check and
// plays as the page promises (the ball carried to the shelf, the candle lit by a tap).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/Headless.h"
#include "app/Setup.h"
#include "engine/scene/ContentCheck.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;
const fs::path kSource = BM_SOURCE_DIR;
const fs::path kRoom = kSource / "docs/example/room/AtticScene.json";

// White space folded to one blank, so indentation on the page does not matter.
std::string folded(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

TEST(MakingARoomTest, EveryPieceOfJsonOnThePageIsCutFromTheExampleRoom) {
  const std::string page = readAll(kSource / "docs/making-a-room.md");
  const std::string room = folded(readAll(kRoom));
  ASSERT_FALSE(room.empty());
  int blocks = 0;
  for (size_t at = page.find("```json\n"); at != std::string::npos; at = page.find("```json\n", at)) {
    at += 8;
    const size_t end = page.find("```", at);
    ASSERT_NE(end, std::string::npos);
    const std::string block = folded(page.substr(at, end - at));
    ++blocks;
    EXPECT_NE(room.find(block), std::string::npos) << "not in " << kRoom << ":\n" << block;
    at = end + 3;
  }
  EXPECT_GE(blocks, 5) << "the kit, the way out, the item, the place and the prop";
}

TEST(MakingARoomTest, TheRoomAddedAsThePageSaysPassesTheCheckAndPlays) {
  if (!fs::exists(bm::defaultGeneratedDir() + "/art/manifest.json"))
    GTEST_SKIP() << "the built art is missing (configure with BM_ASSETS=ON and build content_assets)";
  const fs::path dir = fs::path(::testing::TempDir()) / ("making-a-room-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(kSource / "content", dir / "content", fs::copy_options::recursive);
  // Step 1: the file into scenes/, its name into the catalogue.
  fs::copy_file(kRoom, dir / "content/scenes/AtticScene.json");
  const fs::path catalogue = dir / "content/scenes/catalogue.json";
  auto cat = nlohmann::json::parse(readAll(catalogue));
  cat["scenes"].push_back("AtticScene");
  std::ofstream(catalogue) << cat.dump();

  {
    bm::SetupOptions o;
    o.contentDir = (dir / "content").string();
    bm::HeadlessSession run(o, "making-a-room");
    ASSERT_TRUE(run.ok());
    // Step 5.
    std::ostringstream report;
    EXPECT_EQ(bm::checkContent(o.contentDir, report), 0) << report.str();
  }
  {
    // Step 6, headless, with the page's script.
    bm::SetupOptions o;
    o.contentDir = (dir / "content").string();
    bm::HeadlessSession run(o, "making-a-room");
    ASSERT_TRUE(run.ok());
    bm::HeadlessOptions h;
    h.scene = "AtticScene";
    h.frames = 200;
    h.scriptPath = (kSource / "docs/example/room/attic.script").string();
    std::ostringstream out;
    ASSERT_EQ(bm::runHeadless(h, out), 0) << out.str();
    std::vector<nlohmann::json> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u) << out.str();
    EXPECT_TRUE(lines[0]["found"].get<bool>()) << "the ball stands on the shelf's middle point: " << lines[0].dump();
    EXPECT_EQ(lines[1]["fields"]["SpriteRenderer.sprite"], "candle") << "the candle is lit";
  }
  fs::remove_all(dir);
}

}  // namespace
