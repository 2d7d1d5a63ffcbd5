// The view onto the world: the Screen service (window size in pixels, safe area) and the
// orthographic Camera component that maps between screen pixels and world units.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace bm {

template <class T>
class Fields;
class Camera;

// A rectangle in screen pixels (origin bottom-left).
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr bool operator==(const Rect&) const = default;
  constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

class Screen : public Service {
 public:
  static constexpr ServiceSlot kSlot = ServiceSlot::Camera;
  int width() const { return width_; }
  int height() const { return height_; }
  float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
  // Sizes below 1 pixel are refused (a minimised window reports 0).
  void setSize(int w, int h);
  // The whole screen unless set (notches, rounded corners); follows setSize until set.
  Rect safeArea() const;
  void setSafeArea(Rect r);

  // Cameras that are active and enabled, kept by the cameras themselves, so that finding
  // the main camera (several times a frame while a finger moves) is no search of the world.
  void addCamera(Camera* c);
  void removeCamera(Camera* c);
  const std::vector<Camera*>& cameras() const { return cameras_; }

 private:
  std::vector<Camera*> cameras_;
  int width_ = 1280, height_ = 720;
  Rect safe_{};
  bool safeSet_ = false;
};

inline Screen& screen() { return Engine::get().service<Screen>(); }

// Looks down -z at its object's world position; rotation is not used (the game's camera
// never turns). orthographicSize is half the view height in world units.
class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color background{0.1f, 0.1f, 0.15f, 1};

  static void declareFields(Fields<Camera>& f);

  // World units seen from the centre to the top edge / to the right edge.
  float halfHeight() const;
  float halfWidth() const;
  // z of the result = the camera's z + screen z (and back).
  Vec3 screenToWorld(Vec3 screenPx) const;
  Vec3 worldToScreen(Vec3 world) const;
  // What the camera sees, as a world box (z extent 0).
  Bounds viewBounds() const;

  // First active, enabled camera tagged "MainCamera", else the first active camera (first
  // by the order the objects were made).
  static Camera* main();

  void onEnable() override;
  void onDisable() override;
};

void registerCameraTypes();

}  // namespace bm
