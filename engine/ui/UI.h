// The UI service: lays out every active Canvas, routes the primary pointer to buttons
// (topmost first) and draws the UI over the world through the renderer's overlay hook.
//
// In Phase::BeginFrame (after Input) it lays out the canvases and handles the pointer, so
// that isPointerOverUI() is known before physics decides whether a touch hits the world.
// Drawing lays out again (behaviours may have moved things). Button bounces use real time,
// so menus work while the game is paused.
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

  // Lays out every active canvas now (the service does it each frame).
  void layout();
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
  struct Element {
    RectTransform* rt;
    std::weak_ptr<Component> alive;
    Canvas* canvas;
    float scale;  // screen pixels per unit of the element's own rectangle (canvas and scale)
  };
  void handlePointer();
  void animateButtons(float dt);
  void addItems(const Element& e);
  std::vector<Element> elements_;  // drawing order of the last layout
  std::vector<UIDrawItem> drawList_;
  std::weak_ptr<Component> pressed_;
  ObjectRef selected_;
  bool pointerOver_ = false;
  bool drawerAdded_ = false;
};

inline UI& ui() { return Engine::get().service<UI>(); }

// Registers Canvas, RectTransform, Button, Image and Text for scene files.
void registerUiTypes();

}  // namespace bm
