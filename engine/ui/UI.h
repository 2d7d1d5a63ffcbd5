// The UI service: lays out every active Canvas, routes the primary pointer to buttons
// (topmost first) and hands the renderer a list of things to draw.
//
// In Phase::BeginFrame (after Input) it lays out the canvases and handles the pointer, so
// that isPointerOverUI() is known before physics decides whether a touch hits the world.
// In Phase::Render it lays out again (behaviours may have moved things) and builds the draw
// list. Layout and button bounces use real time, so menus work while the game is paused.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace bm {

class Button;
class Canvas;
class RectTransform;

// One thing to draw, in screen pixels, in drawing order (later ones on top).
struct UIDrawItem {
  enum class Kind { Quad, Triangles, Text };
  Kind kind = Kind::Quad;
  std::shared_ptr<const SpriteAsset> sprite;  // nullptr: a plain colour
  Color color;
  Rect rect;                     // Quad and Text: where; Triangles: the element's rect
  Rect uv{0, 0, 1, 1};           // Quad: part of the sprite (0..1, v up)
  std::vector<UIVertex> vertices;  // Triangles: a triangle list
  std::string text;
  float fontPx = 0;              // Text: font size in screen pixels
  TextAlign align = TextAlign::MiddleCenter;
};

class UI : public Service {
 public:
  static constexpr ServiceSlot kSlot = ServiceSlot::UI;

  // The primary pointer is over a raycast target (Image, Text with raycastTarget, Button)
  // of an active canvas.
  bool isPointerOverUI() const { return pointerOver_; }
  // A button is being pressed.
  bool hasSelection() const;
  // Clicks the button on that object ("Canvas/Panel/Play"), as a tap would. False when there
  // is no such object, no Button on it, or it is inactive or not interactable.
  bool clickButton(const std::string& objectPath);

  // Lays out every active canvas now (the service does it each frame).
  void layout();
  // The topmost button under a screen point, or nullptr (also when a non-button element
  // covers it).
  Button* buttonAt(Vec2 screenPx);
  // What to draw this frame (built in Phase::Render, or by buildDrawList()).
  const std::vector<UIDrawItem>& drawList() const { return drawList_; }
  void buildDrawList();

  void onPhase(Phase p) override;
  void onSceneUnloaded() override;

 private:
  struct Element {
    RectTransform* rt;
    Canvas* canvas;
  };
  void handlePointer();
  void animateButtons(float dt);
  void collect(RectTransform* rt, Canvas* canvas);
  std::vector<Element> elements_;  // drawing order of the last layout
  std::vector<UIDrawItem> drawList_;
  std::weak_ptr<Component> pressed_;
  bool pointerOver_ = false;
};

inline UI& ui() { return Engine::get().service<UI>(); }

// Registers Canvas, RectTransform, Button, Image and Text for scene files.
void registerUiTypes();

}  // namespace bm
