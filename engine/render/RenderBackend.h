// The renderer's SDL state, shared by the files that make up the drawing service: the
// target (RenderTargets.cpp), the image cache and preload (RenderTextures.cpp), text
// (RenderText.cpp) and the draw list with the overlays (Renderer.cpp). Only those include
// this header.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/camera/View.h"

namespace bm {

inline Uint8 toByte(float v) { return static_cast<Uint8>(clamp01(v) * 255.0f + 0.5f); }
inline SDL_Color toSdl(Color c) { return SDL_Color{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

// A rectangle of a picture in texture coordinates over the whole image (v = 0 at the top).
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// One picture on the target. A picture wider than the target's texture limit is kept as
// side-by-side tiles, each covering part of the image's width.
struct TextureEntry {
  struct Tile {
    SDL_Texture* tex = nullptr;
    float u0 = 0, u1 = 1;      // part of the image's width this tile draws (0..1)
    float tu0 = 0, tu1 = 1;    // where that part lies inside the tile's own texture
  };
  std::vector<Tile> tiles;
  // Where the picture hides what is behind it: the largest fully opaque rectangle of each
  // tile, a texel inside its edges so filtering never lets the background through. Empty
  // when no part of it is solid.
  std::vector<UvRect> opaque;
  bool failed = false;
  std::string why;  // of the failure
  SDL_Texture* single() const { return tiles.size() == 1 ? tiles[0].tex : nullptr; }
  bool ready() const { return !tiles.empty(); }
  void destroy() {
    for (auto& t : tiles)
      if (t.tex) SDL_DestroyTexture(t.tex);
    tiles.clear();
    opaque.clear();
  }
};

// One call of an overlay drawer, kept to be drawn after the frame's signature was taken.
// The pictures are the drawers' own and live at least until the frame is drawn.
struct OverlayCall {
  enum Kind : uint8_t { Sprite, MeshCall, Line, Text, Clip, NoClip } kind = Sprite;
  const SpriteAsset* sprite = nullptr;
  Rect rect;
  Color color;
  bool sliced = false, wrap = false;
  float borderScale = 1, px = 0;  // px: the text's size, or the line's thickness
  Vec2 a, b;
  TextAnchor anchor = TextAnchor::UpperLeft;
  std::string text;
  Mesh mesh;
  uint64_t sum = 0;
};

// A box of viewport pixels (y down).
struct PixelBox {
  float x0, y0, x1, y1;
};

// A picture of the whole view drawn on the target's own textures: one texture, or tiles
// side by side and one above the other when the view is larger than a texture may be.
// Copied pixel for pixel over whatever is there.
struct ViewTextures {
  struct Tile {
    SDL_Texture* tex = nullptr;
    SDL_Rect at{0, 0, 0, 0};  // the view pixels it holds
  };
  std::vector<Tile> tiles;
  int w = 0, h = 0;
  bool ready() const { return !tiles.empty(); }
  // Textures for a view of w x h pixels, each at most `limit` on a side (0: no limit);
  // kept when they already are. False (and none) when the target cannot make them.
  bool make(SDL_Renderer* sdl, int w, int h, int limit);
  void drop();
  // Draws into tile i: the viewport is moved so the view's pixels land where the tile
  // holds them, and everything drawn in view pixels goes to its place.
  bool select(SDL_Renderer* sdl, size_t i) const;
  // Copies what it holds of a region of the view (all of it: nullptr) onto the current
  // target, at the same place.
  void copy(SDL_Renderer* sdl, const SDL_Rect* region) const;
};

struct TextEntry {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  uint64_t lastFrame = 0;
};

struct Renderer::Backend {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // memory target
  SDL_Renderer* sdl = nullptr;
  bool vsync = false;
  Rect viewport;  // pixels from the top-left of the output
  std::unordered_map<std::string, TextureEntry> textures;  // by image file
  SDL_Texture* dot = nullptr;
  std::map<int, TTF_Font*> fonts;  // by pixel size
  std::string fontPath;            // the file the fonts were opened from
  bool ttfTried = false, ttfOk = false, fontReported = false;
  std::unordered_map<std::string, TextEntry> texts;
  uint64_t frame = 0;
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  Mesh mesh, clipped;
  // This frame's world geometry: built[i]'s mesh is meshPool[i] (kept between frames for
  // its memory).
  std::vector<Drawable*> built;
  std::vector<Mesh> meshPool;
  View view;
  // Scratch of the visibility pass: the solid screen rectangles of what is in front, and
  // which built meshes are kept.
  std::vector<PixelBox> covers;
  std::vector<char> keep;
  // What each built mesh puts on screen, summed (its drawable, picture and geometry):
  // equal sums, the same pixels.
  std::vector<uint64_t> builtSums;
  // This frame's overlay calls (see OverlayRecorder in Renderer.cpp), and the sums of the
  // built meshes followed by the calls'.
  std::vector<OverlayCall> calls;
  std::vector<uint64_t> allSums;

  // ---- the still part of the room, drawn once (Renderer.cpp) ----
  // The background colour and the bottom run of drawables that have not changed for a
  // while, drawn into a texture the size of the view. A frame whose bottom run is the
  // same copies the texture instead of drawing them again. Only the bottom run: anything
  // drawn over what moves would blend differently from a layer than drawn in place.
  struct StillLayer {
    ViewTextures tex;
    uint64_t frameKey = 0;        // the view, background colour and picture set it was drawn for
    std::vector<uint64_t> sums;   // the bottom run it holds
    // Watching for a still bottom run: the last drawn frame's sums, and for each place of
    // the list how many drawn frames in a row it has not changed.
    std::vector<uint64_t> lastSums;
    uint64_t lastKey = 0;
    std::vector<int> ages;
    void drop() {
      tex.drop();
      sums.clear();
    }
  } still;

  // ---- the kept frame (Renderer.cpp) ----
  // What one drawing of the frame puts on screen, for finding what changed: its sum (with
  // the clip it is drawn in), the viewport pixels it may touch, and whether it is a
  // picture (the software renderer samples a scaled picture differently when it is cut by
  // a clip, so a redrawn region takes such a picture whole).
  struct Item {
    uint64_t sum = 0;
    SDL_Rect box{0, 0, 0, 0};
    bool picture = false;
  };
  // The last drawn frame, kept in a texture the size of the view. The next frame redraws
  // only the regions where something changed, appeared or went, and shows the whole.
  struct KeptFrame {
    ViewTextures tex;
    bool valid = false;       // it holds the frame drawn for `key` and `items`
    uint64_t key = 0;         // the view, background colour and picture set
    std::vector<Item> items;  // what it shows, in drawing order
    void drop() {
      tex.drop();
      valid = false;
      items.clear();
    }
  } kept;
  // The largest side the still layer's and the kept frame's textures may have (0: the
  // target's own limit, below 0: none); tests make it small to see the tiles at work.
  int viewTextureLimit = 0;
  std::vector<Item> items;         // this frame's, world first, then the overlay calls
  std::vector<SDL_Rect> regions;   // this frame's regions to redraw (viewport pixels)
  // How much of the view the last drawn frame redrew (1: all of it).
  float lastRedrawn = 1;
  // Drawing limited to a region of the kept frame: overlay clips are cut to it.
  bool regionClip = false;
  SDL_Rect region{0, 0, 0, 0};
  // Sets the clip to `inner` (viewport pixels; nullptr: none) within the region.
  void applyClip(const SDL_Rect* inner);
  bool software = false;  // SDL's software renderer draws (a memory target, or no GPU)

  ~Backend();

  // ---- target (RenderTargets.cpp) ----
  void releaseTarget();
  void prepare();  // common set-up once a renderer exists

  // ---- batching (RenderTargets.cpp) ----
  // Queued triangles go out in one call per texture change.
  SDL_Texture* batchTex = nullptr;
  void flush();
  void useTexture(SDL_Texture* t);
  // Mesh vertices in screen pixels (screenYUp: bottom-left origin) or viewport pixels.
  void appendPixels(const Mesh& m, bool screenYUp);
  // Mesh vertices in world units, through this frame's view.
  void appendWorld(const Mesh& m);
  // Either of the above for a picture that may be tiled: each tile gets the part of the
  // triangles over its share of the image.
  void appendTextured(const TextureEntry& e, const Mesh& m, bool world);

  // ---- images (RenderTextures.cpp) ----
  void makeDot();
  void destroyTextures();

  // ---- text (RenderText.cpp) ----
  TTF_Font* font(float pixelSize);
  void closeFonts();
  std::vector<std::string> lines(TTF_Font* f, const std::string& text, float wrapWidth);
  TextEntry* textLine(TTF_Font* f, float pixelSize, const std::string& line);
  void evictTexts();
  void destroyTexts();
  Vec2 measureText(const std::string& text, float px, float wrapWidth);
  Vec2 drawText(const std::string& text, Rect box, float px, Color c, TextAnchor anchor, bool wrap);
  // Where drawText puts each line's picture (viewport pixels, y down).
  struct PlacedLine {
    TextEntry* entry;
    SDL_FRect dst;
  };
  Vec2 layoutText(const std::string& text, Rect box, float px, TextAnchor anchor, bool wrap, std::vector<PlacedLine>& out);
  std::vector<PlacedLine> placed;
};

// Splits a mesh's triangles at u = u0 and u = u1 (texture coordinates over the whole
// image) and keeps the part between, with u mapped to tu0..tu1: how one tile of a tiled
// picture gets its share. Positions, uv and colour are cut linearly, so tiles meet
// without a gap.
uint64_t sumBytes(const void* p, size_t n, uint64_t h = 1469598103934665603ull);

void clipMeshToTile(const Mesh& in, float u0, float u1, float tu0, float tu1, Mesh& out);


}  // namespace bm
