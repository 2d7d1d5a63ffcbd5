// A pressable UI element. A click is a press and a release of the primary pointer inside
// the same button while it is interactable; it calls the code listeners (addListener), then
// the authored onClick calls. While pressed the button shows its pressed look (a colour tint
// of its Image, or a sprite) and shrinks to 0.9; on release it bounces back to 1.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Handle.h"

namespace bm {

struct SpriteAsset;

// An authored click: {"object": "Canvas/Panel/Door", "call": "OpenDoor"} calls the operation
// on the first component of that object that declares it; "component": "TypeName" narrows it.
// Scene files are checked as they load: the object must exist and declare the operation.
// An operation that takes a text is given it with "arg": {"call": "keyboardButtons", "arg": "a"}.
struct ButtonCall {
  ObjectRef object;
  std::string objectPath;  // as written, for messages
  std::string component;
  std::string call;
  bool hasArg = false;
  std::string arg;
};

template <>
struct FieldCodec<ButtonCall> {
  static std::string kind() { return "call"; }
  static bool read(ButtonCall& v, const Json& j, FieldContext& c);
  static Json write(const ButtonCall& v);
};

// Makes one authored call now. A call that cannot be made (its object is gone, nothing there
// declares the operation any more) is skipped with a warning that starts with `caller`.
// Anything that answers to world events with authored calls runs them through here too.
void runCall(const ButtonCall& call, const std::string& caller);

enum class ButtonTransition { None, ColorTint, SpriteSwap };

template <>
struct EnumNames<ButtonTransition> {
  static constexpr const char* names[] = {"none", "colorTint", "spriteSwap"};
};

class Button : public Component {
 public:
  bool interactable = true;
  std::vector<ButtonCall> onClick;
  ButtonTransition transition = ButtonTransition::ColorTint;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  std::shared_ptr<const SpriteAsset> pressedSprite;   // SpriteSwap
  std::shared_ptr<const SpriteAsset> disabledSprite;  // SpriteSwap
  bool bounce = true;

  static void declareFields(Fields<Button>& f);

  // Code listeners; they run in the order added. Returns an id for removeListener.
  int addListener(std::function<void()> fn);
  void removeListener(int id);
  void removeAllListeners();
  // Runs the listeners and the authored calls now (the UI service does on a click).
  void click();
  bool isPressed() const { return pressed_; }
  // The tint for the button's Image now (normal, pressed or disabled).
  Color currentTint() const;
  // Scale of the press bounce now (1 at rest).
  float pressScale() const { return pressScale_; }

 private:
  friend class UI;
  struct Listener {
    int id;
    std::function<void()> fn;
  };
  std::vector<Listener> listeners_;
  int nextListener_ = 1;
  bool pressed_ = false;
  float pressScale_ = 1;
  float bounceTime_ = -1;  // seconds into the release bounce; < 0 none
};

}  // namespace bm
