// The UI service: lays out every active Canvas, routes the primary pointer to buttons
// (topmost first) and draws the UI over the world through the renderer's overlay hook.
//
// In Phase::BeginFrame (after Input) it lays out the canvases, handles the pointer and reports
// to the PointerRoute, which decides before anything in the world runs whether a press is the
// UI's (engine/input/PointerRoute.h).
// Drawing lays out again (behaviours may have moved things). Button bounces use real time,
// so menus work while the game is paused.
//
// Canvases register themselves while active and enabled, so a room without one costs the
// service nothing. A layout is redone only when something it depends on changed: a canvas
// or element came or went (their enable hooks say so), a canvas or element field, an
// element's transform (its counter), a button's press scale, or the screen. The pointer is
// looked at only on frames it does something (or while a button is held).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/render/Drawable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace bm {

class Button;
class Canvas;
class RectTransform;
class RenderContext;

// One thing to draw, in screen pixels, in drawing order (later ones on top).
struct UIDrawItem {
  enum class Kind { Sprite, Mesh, Text };
  Kind kind = Kind::Sprite;
  const Component* source = nullptr;          // the Image or Text
  std::shared_ptr<const SpriteAsset> sprite;  // nullptr: a plain colour
  Color color;
  Rect rect;               // where (Mesh: the element's rectangle)
  bool sliced = false;
  float borderScale = 1;
  Mesh mesh;               // Mesh: triangles, vertex colours already tinted
  std::string text;
  float fontPx = 0;        // Text: font size in screen pixels
  TextAnchor anchor = TextAnchor::MiddleCenter;
  bool wrap = true;
};

class UI : public Service {
 public:
  static constexpr ServiceSlot kSlot = ServiceSlot::UI;

  UI();

  // The primary pointer is over a raycast target (an Image or Text with raycastTarget, or a
  // Button) of an active canvas.
  bool isPointerOverUI() const { return pointerOver_; }
  // A button is being pressed.
  bool hasSelection() const;
  // The object of the button clicked last in this scene (the one a click listener is
  // answering), or nullptr. It stays selected until another button is clicked.
  SceneObject* currentSelectedObject() const { return selected_.get(); }
  // Clicks the button on that object ("Canvas/Panel/Play"), as a tap would. False when there
  // is no such object, no Button on it, or it is inactive or not interactable.
  bool clickButton(const std::string& objectPath);

  // Brings the layout of every active canvas up to date (the service does it each frame;
  // it costs a look at each element when nothing changed).
  void layout();
  // ---- engine internals: canvases and elements report coming and going ----
  void addCanvas(Canvas* c);
  void removeCanvas(Canvas* c);
  void markLayoutDirty() { layoutDirty_ = true; }
  // The topmost raycast target under a screen point as of the last layout, and the button
  // it belongs to (nullptr when none, or when a non-button element covers the point).
  RectTransform* elementAt(Vec2 screenPx) const;
  Button* buttonAt(Vec2 screenPx) const;
  // Lays out and lists what to draw now.
  const std::vector<UIDrawItem>& buildDrawList();
  const std::vector<UIDrawItem>& drawList() const { return drawList_; }
  // Draws the draw list (the renderer's overlay hook calls it).
  void draw(RenderContext& rc);

  void onPhase(Phase p) override;
  void onSceneUnloaded() override;

 private:
  // What a layout was made from, to tell whether it still holds.
  struct ElementInputs {
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    bool fitSafeArea;
    uint64_t transformVersion;
    bool operator==(const ElementInputs&) const = default;
  };
  struct CanvasInputs {
    Canvas* canvas;
    Vec2 referenceResolution;
    float matchWidthOrHeight;
    int sortingOrder;
    uint64_t transformVersion;
    bool operator==(const CanvasInputs&) const = default;
  };
  struct Element {
    RectTransform* rt;
    std::weak_ptr<Component> alive;
    Canvas* canvas;
    float scale;  // screen pixels per unit of the element's own rectangle (canvas and scale)
    ElementInputs inputs;
  };
  static ElementInputs inputsOf(const RectTransform& rt);
  static CanvasInputs inputsOf(Canvas& c);
  bool layoutStillHolds() const;
  void relayout();
  void handlePointer();
  void animateButtons(float dt);
  void addItems(const Element& e);
  std::vector<Canvas*> canvases_;  // active and enabled, in the order they came
  std::vector<Canvas*> roots_;     // scratch of a layout: top-level canvases in drawing order
  std::vector<std::pair<RectTransform*, float>> laid_;  // scratch of a layout
  std::vector<CanvasInputs> canvasInputs_;  // of the last layout
  int screenW_ = 0, screenH_ = 0;
  Rect safeAtLayout_{};
  bool layoutDirty_ = true;
  std::vector<Element> elements_;  // drawing order of the last layout
  std::vector<UIDrawItem> drawList_;
  std::weak_ptr<Component> pressed_;
  std::vector<std::weak_ptr<Component>> bouncing_;  // buttons released or clicked, until settled
  ObjectRef selected_;
  bool pointerOver_ = false;
  bool drawerAdded_ = false;
};

inline UI& ui() { return Engine::get().service<UI>(); }

// Registers Canvas, RectTransform, Button, Image and Text for scene files.
void registerUiTypes();

}  // namespace bm
