// The drawing service. Every frame (Phase::Render) it lists every active drawable
// (SpriteRenderer, LineRenderer, ParticleSystem), sorts them back to front by
//   1. the index of their sorting layer in content/sorting_layers.json,
//   2. sortingOrder,
//   3. creation order (earlier created is drawn first, underneath),
// projects their world geometry through Camera::main() (orthographic; the view's half
// height is the camera's orthographicSize) and draws them as textured triangles, over the
// camera's background colour. Then the overlay drawers, in screen pixels: the UI (its
// drawer runs at kUiOverlayOrder), then any others; the debug overlay at kDebugOverlayOrder.
//
// Targets: the desktop window (the front end attaches it), or a memory surface of the
// screen's size for headless runs and tests. Headless, nothing is drawn each frame; a
// screenshot draws the current state and writes it as a PNG.
//
// A window frame whose picture would be the same as the one on screen (nothing moved,
// nothing changed colour, no overlay drew anything new) is not drawn again: the frame's
// geometry and overlay calls are summed up first and compared with the last drawn one.
//
// A frame that is drawn is drawn over the last one, kept in a texture of the view's size
// (in tiles when the view is larger than one texture may be): each drawing's sum and the
// pixels it may touch are compared with the kept frame's, and only the regions where a
// drawing changed, appeared or went are drawn again, with everything that touches them,
// in order; then the whole kept frame is shown. A moved view, drawings that changed their
// order, or regions over half the view draw the whole frame. The pixels are those of
// drawing everything (the software renderer's regions take in whole any scaled picture
// they cut, since it samples a cut picture differently). Without target textures the
// frame is drawn straight, whole.
//
// On a drawable taller than kHiResAbove times the design height the hi-res pictures are
// drawn (see SpriteAsset.h), tiled where the manifest says so.
//
// The service is spread over a few files: Renderer.cpp (the draw list, overlays and the
// frame), RenderTargets.cpp (window and memory targets, batching), RenderTextures.cpp
// (pictures and preload) and RenderText.cpp (the font and text); View maps the camera
// onto the target (engine/camera/View.h, shared with the camera).
//
// UI and other overlays (engine/ui/ draws here):
//   int id = renderer().addOverlayDrawer([](RenderContext& rc) { ... }, kUiOverlayOrder);
//   renderer().removeOverlayDrawer(id);
// Drawers run in increasing order (ties: the order they were added), after the world,
// on every drawn frame, with a RenderContext that draws sprites, meshes, rectangles,
// lines and text in screen pixels (see RenderContext.h).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/render/Drawable.h"
#include "engine/render/RenderContext.h"
#include "engine/render/SortingLayers.h"

struct SDL_Window;
struct SDL_Rect;

namespace bm {

class DebugOverlay;
class ParticleSystem;
struct TextureEntry;

// One entry of the sorted draw list.
struct DrawEntry {
  uint64_t key;   // sorting layer index in the high 32 bits, biased sortingOrder below
  uint64_t seq;   // creation order (the component's id)
  Drawable* drawable;
  int layerIndex() const { return static_cast<int>(key >> 32); }
  int order() const { return static_cast<int>(static_cast<uint32_t>(key) ^ 0x80000000u); }
};

// Overlay orders used by the engine's own drawers.
constexpr int kUiOverlayOrder = 100;
constexpr int kDebugOverlayOrder = 1000;

class Renderer : public Service {
 public:
  static constexpr ServiceSlot kSlot = ServiceSlot::Render;
  using OverlayDrawer = std::function<void(RenderContext&)>;

  Renderer();
  ~Renderer() override;

  void onPhase(Phase p) override;
  void onSceneUnloaded() override;

  // ---- sorting ----
  // Read from <source content>/sorting_layers.json on first use when the Assets service
  // has roots; the built-in list otherwise.
  SortingLayers& sortingLayers();
  // Sorts this frame's active drawables (see the order above) and returns them.
  const std::vector<DrawEntry>& buildDrawList();
  const std::vector<DrawEntry>& drawList() const { return drawList_; }
  size_t drawableCount() const { return drawables_.size(); }
  // Whether a particle effect is playing (emitting or with particles alive) that `ambient`
  // does not claim.
  bool anyEffectPlaying(const std::function<bool(const ParticleSystem&)>& ambient) const;

  // ---- overlays ----
  int addOverlayDrawer(OverlayDrawer drawer, int order = kUiOverlayOrder);
  void removeOverlayDrawer(int id);
  DebugOverlay& debugOverlay();

  // ---- targets ----
  // A memory surface (headless); 0 = the screen's size. Replaces any other target.
  bool useMemoryTarget(int width = 0, int height = 0);
  // The front end's window (high-DPI: drawn at the drawable size). vsync paces present.
  bool useWindow(SDL_Window* window, bool vsync, std::string& error);
  void releaseTarget();
  bool hasTarget() const;
  bool hasWindow() const;
  bool vsyncActive() const;
  // Window: the part of the drawable area the view takes (letterbox bars outside it),
  // in pixels from the top-left of the window.
  Rect viewport() const;
  // The whole target in pixels (the window's drawable size, or the memory surface).
  void outputSize(int& w, int& h) const;

  // Draws the world and the overlays into the target (a memory target is made when
  // there is none) and, for a window, presents it. Returns false with no target.
  bool drawFrame();
  // A window's frame (Phase::Render): drawn and presented only when its picture differs
  // from the one on screen (see above). Returns false with no window.
  bool drawWindowFrame();
  // Draws the current state and writes it as a PNG (the screen's size). Logs why not.
  bool screenshot(const std::string& pngPath);
  // The picture of a sprite changed on disk (live reload): its texture is read again the
  // next time it is drawn, and an unreadable file is reported again.
  void forgetPicture(const SpriteAsset& sprite);
  // A pixel of the last drawn frame in screen coordinates (bottom-left origin).
  Color readPixel(int x, int y);

  // Loads the image of every sprite in the world (inactive objects too) and of the
  // particle systems. Each image that cannot be read is reported once, naming the sprite,
  // its file and the objects that want it; those sprites draw nothing. Called by the
  // Renderer itself at the first frame after a scene is built; returns false on errors.
  bool preload(std::string& errors);
  // Images that could not be read so far (each reported once).
  int imageErrorCount() const { return static_cast<int>(reportedImages_.size()); }

  // Size text would take in the default font (UI layout outside drawing); 0 wrapWidth =
  // one line per '\n'. Zero when the font cannot be opened.
  Vec2 measureText(const std::string& utf8, float pixelSize, float wrapWidth = 0);

  // World to screen pixels (bottom-left origin) through the main camera, for the
  // target's size.
  Vec2 worldToScreen(Vec3 world) const;

  // Where the view goes in a window of w x h pixels: the whole window for aspects from
  // 4:3 to 21:9, else centred with black bars. x, y from the top-left.
  static Rect fitViewport(int w, int h, float minAspect = 4.0f / 3.0f, float maxAspect = 21.0f / 9.0f);

  // The design height of the view in pixels (the UI's reference height) and how much
  // taller a drawable must be before the hi-res pictures are drawn.
  static constexpr int kDesignHeight = 720;
  static constexpr float kHiResAbove = 1.5f;
  static bool wantsHiRes(int drawableHeight);
  // True when the target is tall enough for the hi-res pictures.
  bool hiResActive() const;
  // Largest texture side the target takes (0 when it does not say).
  int maxTextureSize() const;

  // The game's font, in the generated content folder ("" when there is none).
  static constexpr const char* kFontFileName = "Andika-Regular.ttf";
  static std::string fontFile();

  // What the next frame would draw, summed up without drawing (geometry, pictures, colours,
  // overlay calls, the view). Equal sums: the same picture.
  uint64_t frameSignature();
  // The next drawWindowFrame draws even when nothing changed (the window was uncovered, resized).
  void invalidate();
  // Draw every drawable, seen or not, each frame from scratch (no still layer): the
  // pictures the savings are checked against. Off by default.
  void setDrawEverything(bool on) { drawEverything_ = on; }
  // How many drawables the still layer held in the last drawn frame (0: none; see
  // RenderBackend.h).
  size_t stillLayerRun() const { return lastStillRun_; }
  // How much of the view the last drawn frame drew again (1: all of it; less when only
  // the regions that changed were drawn over the kept last frame).
  float lastRedrawnShare() const;
  // The largest side the still layer and the kept frame take one texture with, beyond
  // which they come in tiles (0: the target's own limit; a smaller one for tests; below 0:
  // none at all, as on a target without target textures, where every frame is drawn
  // straight and whole).
  void limitViewTextures(int px);
  // False when the last drawFrame found the picture unchanged and drew nothing.
  bool lastFrameDrawn() const { return lastFrameDrawn_; }
  // Frames in a row that needed no drawing.
  int unchangedFrames() const { return unchangedFrames_; }

  // Seconds the last drawFrame spent handing the frame to the display (vsync wait).
  float lastPresentSeconds() const { return lastPresent_; }

  // The frame loop's pacing (see FramePacer): while held, a window frame is neither
  // compared nor drawn.
  void holdDrawing(bool hold) { drawingHeld_ = hold; }
  bool drawingHeld() const { return drawingHeld_; }

  // What the window frames cost since the window was attached: frames the engine stepped,
  // frames whose picture was compared with the one on screen, drawn and handed to the
  // display, and the seconds spent on them (comparing and drawing, without waiting for
  // the display).
  struct FrameStats {
    long long stepped = 0, compared = 0, drawn = 0, presented = 0;
    double drawSeconds = 0;
  };
  const FrameStats& frameStats() const { return stats_; }
  void resetFrameStats() { stats_ = FrameStats{}; }

  // For the Drawable list (Drawable::onEnable / onDisable).
  void addDrawable(Drawable* d);
  void removeDrawable(Drawable* d);
  // The sorting layer index for a drawable's layer name; an unknown name is reported
  // once (naming the object) and sorts as "Default".
  int layerIndexFor(const Drawable& d);

  struct Backend;  // SDL state, in Renderer.cpp

 private:
  void ensureSortingLayers();
  // Draws without presenting; reuseMeshes: with the meshes frameSignature just built.
  bool renderScene(bool reuseMeshes = false);
  bool presentFrame(bool reuseMeshes);
  // This frame's meshes, without what cannot be seen (see Renderer.cpp).
  void buildVisibleMeshes();
  void addCovers(const Drawable& d, const Mesh& m);
  // From..to of the built meshes or the overlay calls; with a region, only what touches it.
  void drawBuilt(size_t from, size_t to, const SDL_Rect* region = nullptr);
  void recordOverlays();
  void playCalls(size_t from, size_t to, const SDL_Rect* region = nullptr);
  uint64_t drawKey(Color bg, const SDL_Rect& vp) const;
  size_t prepareStill(uint64_t key, Color bg, const SDL_Rect& vp);
  void drawStillPart(Color bg, const SDL_Rect& all, const SDL_Rect* region, size_t held);
  bool makeStillLayer(uint64_t key, Color bg, const SDL_Rect& vp, size_t run);
  int viewTextureLimit() const;
  void collectItems();
  bool findRegions(uint64_t key, size_t held);
  bool drawKept(uint64_t key, Color bg, const SDL_Rect& vp, size_t held);
  // Drawn frames a bottom run must keep still before it goes into the still layer.
  static constexpr int kStillFrames = 10;
  static constexpr size_t kMaxCovers = 32;
  const TextureEntry* textureFor(const SpriteAsset& sprite, const std::string& wantedBy, std::string* errors = nullptr);
  void simulateParticles(float dt);
  void reportImage(const SpriteAsset& sprite, const std::string& file, const std::string& why,
                   const std::string& wantedBy, std::string* errors);
  std::string resolveImagePath(const SpriteAsset& sprite) const;
  std::string resolveImagePath(const SpriteAsset& sprite, bool hires) const;

  std::vector<Drawable*> drawables_;
  std::vector<Drawable*> advancing_;  // the drawables whose advance does something
  std::vector<DrawEntry> drawList_;
  SortingLayers layers_;
  bool layersLoaded_ = false;
  struct Overlay {
    int id;
    int order;
    OverlayDrawer fn;
  };
  std::vector<Overlay> overlays_;
  int nextOverlayId_ = 1;
  std::unique_ptr<DebugOverlay> debug_;
  std::vector<std::string> reportedImages_;  // files reported as unreadable
  std::vector<std::string> reportedLayers_;  // unknown layer names reported
  std::string layersRoot_;                   // content root the layers were read from
  float lastPresent_ = 0;
  bool preloadPending_ = true;
  bool texturesHiRes_ = false;  // the picture set the texture cache holds
  // Whether the content has the big pictures at all (the browser's page fetches them only
  // for a screen that shows them), looked up once per content folder.
  mutable std::string hiResCheckedRoot_;
  mutable bool hiResPresent_ = false;
  uint64_t lastSignature_ = 0;
  bool lastFrameDrawn_ = false;
  int unchangedFrames_ = 0;
  bool drawingHeld_ = false;
  bool drawEverything_ = false;
  size_t lastStillRun_ = 0;
  FrameStats stats_;
  std::unique_ptr<Backend> backend_;
  friend class RenderContextImpl;
  friend class OverlayRecorder;
};

inline Renderer& renderer() { return Engine::get().service<Renderer>(); }

// Registers SpriteRenderer, LineRenderer and ParticleSystem for scene files.
void registerRenderTypes();

}  // namespace bm
