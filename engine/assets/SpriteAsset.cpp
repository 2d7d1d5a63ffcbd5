// The "sprite" kind: sprite descriptions from the art manifest, read once per content root.
#include "engine/assets/SpriteAsset.h"

#include <cmath>
#include <unordered_map>

#include "engine/assets/Assets.h"
#include "engine/assets/JsonFile.h"

namespace bm {
namespace {

// Reads the art manifest once into a table of good sprites and a table of faulty entries, then
// answers sprite requests from those tables. A request goes through the asset service to the
// sprite loader, which asks the same service for the cached manifest and looks the name up in it.
// One faulty entry therefore costs only its own sprite, while an unreadable manifest fails each
// sprite with the same reason. Since requests are answered from the cached manifest, it must be
// forgotten before a changed entry can be seen.
struct SpriteManifest {
  std::string path;
  std::unordered_map<std::string, std::shared_ptr<const SpriteAsset>> sprites;
  std::unordered_map<std::string, std::string> broken;  // name -> what is wrong with its entry
};

// A JSON number too large for float, such as 1e300, becomes infinite and is refused like a
// non-number. `out` may already be overwritten when this returns false.
bool number(const Json& j, float& out) {
  if (!j.is_number()) return false;
  out = j.get<float>();
  return std::isfinite(out);
}

// Reads one entry; "" when good, else what is wrong.
std::string readEntry(const std::string& name, const Json& e, const std::string& artDir, SpriteAsset& s) {
  if (!e.is_object()) return "its entry is not an object";
  // `s` is filled while the checks run, so after an error it is half written and the caller must
  // drop it. Optional keys that are absent keep the defaults of SpriteAsset.
  s.name = name;
  auto file = e.find("file");
  if (file == e.end() || !file->is_string() || file->get<std::string>().empty()) return "\"file\" must be a file name";
  s.file = artDir + "/" + file->get<std::string>();
  auto size = e.find("size");
  float w = 0, h = 0;
  if (size == e.end() || !size->is_array() || size->size() != 2 || !number((*size)[0], w) || !number((*size)[1], h) ||
      w <= 0 || h <= 0)
    return "\"size\" must be [width, height] in pixels";
  s.width = static_cast<int>(std::lround(w));
  s.height = static_cast<int>(std::lround(h));
  if (auto p = e.find("pivot"); p != e.end()) {
    if (!p->is_array() || p->size() != 2 || !number((*p)[0], s.pivot.x) || !number((*p)[1], s.pivot.y))
      return "\"pivot\" must be [x, y] from 0 to 1";
  }
  if (auto b = e.find("border"); b != e.end()) {
    if (!b->is_array() || b->size() != 4) return "\"border\" must be [left, bottom, right, top] in pixels";
    for (int i = 0; i < 4; ++i) {
      float v = 0;
      if (!number((*b)[i], v) || v < 0) return "\"border\" must be [left, bottom, right, top] in pixels";
      s.border[i] = static_cast<int>(std::lround(v));
    }
  }
  if (auto ppu = e.find("pixelsPerUnit"); ppu != e.end()) {
    if (!number(*ppu, s.pixelsPerUnit) || s.pixelsPerUnit <= 0) return "\"pixelsPerUnit\" must be a positive number";
  }
  if (auto hr = e.find("hires"); hr != e.end()) {
    const std::string bad = "\"hires\" must be {\"scale\": N, \"tiles\": [{\"file\", \"from\", \"to\", \"left\", \"width\"}...]}";
    if (!hr->is_object()) return bad;
    auto sc = hr->find("scale");
    auto tiles = hr->find("tiles");
    float scale = 0;
    if (sc == hr->end() || !number(*sc, scale) || scale < 1 || scale > 8 || tiles == hr->end() || !tiles->is_array() ||
        tiles->empty())
      return bad;
    s.hiresScale = static_cast<int>(std::lround(scale));
    // Tile columns count pixels of the big picture: a sprite 3000 wide at scale 2 needs columns 0
    // to 6000 covered.
    const int fullWidth = s.width * s.hiresScale;
    // The column where the next tile must begin. With tiles 0..3000 and 3000..6000 it goes 0,
    // 3000, 6000; the second may hold its columns from 2999 with width 3001, as 2999 + 3001
    // reaches 6000.
    int next = 0;
    for (const Json& t : *tiles) {
      ImageTile tile;
      float v[4];
      // The order matters: v[0] to v[3] are read below as from, to, left and width.
      const char* keys[4] = {"from", "to", "left", "width"};
      if (!t.is_object() || !t.contains("file") || !t["file"].is_string() || t["file"].get<std::string>().empty())
        return bad;
      for (int i = 0; i < 4; ++i)
        if (!t.contains(keys[i]) || !number(t[keys[i]], v[i])) return bad;
      tile.file = artDir + "/" + t["file"].get<std::string>();
      tile.from = static_cast<int>(v[0]);
      tile.to = static_cast<int>(v[1]);
      tile.left = static_cast<int>(v[2]);
      tile.width = static_cast<int>(v[3]);
      // Tiles must cover the picture left to right without gaps, each inside its own file.
      if (tile.from != next || tile.to <= tile.from || tile.left > tile.from || tile.width <= 0 ||
          tile.left + tile.width < tile.to)
        return "\"hires\" tiles must cover the picture from its left edge, each inside its own file";
      next = tile.to;
      s.hiresTiles.push_back(std::move(tile));
    }
    if (next != fullWidth) return "\"hires\" tiles must cover the picture to its right edge";
  }
  return "";
}

// The name is ignored because there is one manifest per generated root. A failure is returned as
// an error, so the service caches it too and the file is not tried again for each sprite.
std::shared_ptr<const void> loadManifest(const std::string&, std::string& error) {
  auto m = std::make_shared<SpriteManifest>();
  const std::string artDir = assets().generatedPath("art");
  m->path = artDir + "/manifest.json";
  JsonFile f;
  std::string err;
  if (!Assets::fileExists(m->path)) {
    error = "art manifest " + m->path + " not found (the content_assets target makes it)";
    return nullptr;
  }
  if (!f.load(m->path, err)) {
    error = "art manifest: " + err;
    return nullptr;
  }
  auto sprites = f.doc.is_object() ? f.doc.find("sprites") : f.doc.end();
  // The object test comes first: for a document that is an array or a plain value there is nothing
  // to search.
  if (!f.doc.is_object() || sprites == f.doc.end() || !sprites->is_object()) {
    error = m->path + ": expected {\"sprites\": {NAME: {...}}}";
    return nullptr;
  }
  for (auto it = sprites->begin(); it != sprites->end(); ++it) {
    SpriteAsset s;
    // A fault is stored with its place in the file and surfaces only when that sprite is asked
    // for.
    const std::string bad = readEntry(it.key(), it.value(), artDir, s);
    // Not const: a live reload refreshes a sprite in place.
    if (bad.empty()) m->sprites[it.key()] = std::make_shared<SpriteAsset>(std::move(s));
    else m->broken[it.key()] = f.where("/sprites" + pointerKey(it.key())) + ": sprite \"" + it.key() + "\": " + bad;
  }
  return m;
}

}  // namespace

std::shared_ptr<const void> loadSpriteAsset(const std::string& name, std::string& error) {
  Assets& a = assets();
  // Registering again would forget the loaded manifest, so without this test each sprite would
  // read and parse the whole file anew.
  if (!a.hasKind("art-manifest")) a.registerKind("art-manifest", loadManifest);
  std::string err;
  auto m = std::static_pointer_cast<const SpriteManifest>(a.load("art-manifest", "manifest", err));
  if (!m) {
    error = "missing sprite \"" + name + "\": " + err;
    return nullptr;
  }
  // Hands out the manifest's own object, not a copy, so a refresh in place changes what the
  // manifest holds as well.
  if (auto it = m->sprites.find(name); it != m->sprites.end()) return it->second;
  if (auto it = m->broken.find(name); it != m->broken.end()) {
    error = it->second;
    return nullptr;
  }
  error = "missing sprite \"" + name + "\": not in " + m->path;
  return nullptr;
}

}  // namespace bm
