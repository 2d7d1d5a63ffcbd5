// The asset service: sprites from the art manifest, the kind registry and its cache, and
// places in JSON files reported as lines.
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/SpriteAsset.h"

using namespace bm;

namespace {

// Points the asset service at a small pair of content folders and checks what get() and load()
// return, what they cache and how they word failures. Errors come back in a string that the tests
// clear before a second failure, so old text cannot satisfy a check. A separate test feeds
// JsonFile text directly and checks the line and column it gives for paths and syntax errors. The
// engine is reset after each fixture test, so roots and kinds set by one do not reach the next.
class AssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string d = std::string(BM_TEST_DATA_DIR) + "/scenes";
    assets().setRoots(d + "/content", d + "/generated");
  }
  void TearDown() override { Engine::reset(); }
};

TEST_F(AssetTest, SpriteComesFromTheManifest) {
  std::string err;
  Sprite s = assets().get<SpriteAsset>("cup", err);
  ASSERT_TRUE(s) << err;
  EXPECT_EQ(s->name, "cup");
  EXPECT_EQ(s->width, 120);
  EXPECT_EQ(s->height, 80);
  EXPECT_FLOAT_EQ(s->pivot.x, 0.5f);
  EXPECT_FLOAT_EQ(s->pivot.y, 0.0f);
  EXPECT_EQ(s->border[0], 4);
  EXPECT_EQ(s->border[3], 10);
  // 120 by 80 pixels become 1.2 by 0.8 world units, so this sprite has 100 pixels to the unit.
  EXPECT_FLOAT_EQ(s->worldSize().x, 1.2f);
  EXPECT_FLOAT_EQ(s->worldSize().y, 0.8f);
  EXPECT_EQ(s->file, assets().generatedPath("art/cup.png"));
  EXPECT_EQ(assets().get<SpriteAsset>("cup"), s);  // shared, not read again
}

TEST_F(AssetTest, MissingSpriteOrManifestIsNamedInTheError) {
  std::string err;
  EXPECT_FALSE(assets().get<SpriteAsset>("teapot", err));
  EXPECT_NE(err.find("missing sprite \"teapot\": not in "), std::string::npos) << err;
  EXPECT_NE(err.find("art/manifest.json"), std::string::npos) << err;

  // Changing the roots must take effect at once, even though a sprite was already looked up under
  // the old ones.
  assets().setRoots("/nonexistent/content", "/nonexistent/generated");
  err.clear();
  EXPECT_FALSE(assets().get<SpriteAsset>("cup", err));
  EXPECT_NE(err.find("missing sprite \"cup\": art manifest /nonexistent/generated/art/manifest.json not found"),
            std::string::npos)
      << err;
}

TEST_F(AssetTest, KindsAreRegisteredAndCachedAndFailuresToo) {
  // Counts real loader runs. Four loads of two names end at 2: "hi" and "bad" each run the loader
  // once, and the repeats come from the cache.
  int calls = 0;
  assets().registerKind("note", [&](const std::string& name, std::string& error) -> std::shared_ptr<const void> {
    ++calls;
    if (name == "bad") {
      error = "note \"bad\" is bad";
      return nullptr;
    }
    return std::make_shared<const std::string>("note " + name);
  });
  std::string err;
  auto a = assets().load("note", "hi", err);
  auto b = assets().load("note", "hi", err);
  ASSERT_TRUE(a);
  // Compares pointers, so it shows one shared object and not merely equal text.
  EXPECT_EQ(a, b);
  EXPECT_EQ(*std::static_pointer_cast<const std::string>(a), "note hi");
  EXPECT_FALSE(assets().load("note", "bad", err));
  err.clear();
  EXPECT_FALSE(assets().load("note", "bad", err));
  // The loader did not run again, so the cached failure must have kept its message as well.
  EXPECT_EQ(err, "note \"bad\" is bad");
  EXPECT_EQ(calls, 2);

  err.clear();
  EXPECT_FALSE(assets().load("smell", "cheese", err));
  EXPECT_NE(err.find("no loader for assets of kind \"smell\""), std::string::npos) << err;
}

TEST(JsonFileTest, SyntaxErrorsAndJsonPathsBecomeLinesAndColumns) {
  const std::string text =
      "// a comment\n"
      "{\"objects\": [\n"
      "  {\"name\": \"A\", /* note */ \"components\": [\n"
      "     {\"type\": \"X\", \"a/b\": 1}]},\n"
      "  {\"name\": \"B\"}\n"
      "]}\n";
  JsonFile f;
  std::string err;
  ASSERT_TRUE(f.parse("room.json", text, err)) << err;
  EXPECT_EQ(f.where("/objects/0/components/0/type"), "room.json:4:15");
  // In a JSON pointer ~1 stands for a slash, so this is the key "a/b".
  EXPECT_EQ(f.where("/objects/0/components/0/a~1b"), "room.json:4:27");
  EXPECT_EQ(f.where("/objects/1"), "room.json:5:3");
  // A path that is not in the text falls back to the file name and the path itself.
  EXPECT_EQ(f.where("/objects/7"), "room.json: /objects/7");

  JsonFile g;
  EXPECT_FALSE(g.parse("bad.json", "{\"a\": 1,\n \"b\": tru}\n", err));
  // rfind from position 0 tests for a prefix: the message must begin with the place.
  EXPECT_EQ(err.rfind("bad.json:2:", 0), 0u) << err;
  EXPECT_EQ(err.find("json.exception"), std::string::npos) << err;

  // A number too large for a double is refused like bad syntax, at its place; the same
  // text in a comment or a string earlier on is not it.
  EXPECT_FALSE(g.parse("big.json", "// 1e309\n{\"a\": \"1e309\",\n \"b\": [1, -1e309]}\n", err));
  EXPECT_EQ(err, "big.json:3:11: number overflow parsing '-1e309'");
}

}  // namespace
