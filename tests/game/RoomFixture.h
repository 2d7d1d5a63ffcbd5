// A small room built in code for behaviour tests: a camera with its controller, a background,
// the touch broadcast, the hand, the sound service, items, areas with points and ground
// strips. Touches are fed in world coordinates and frames are stepped at 60 per second.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/SpriteAsset.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/core/MainScript.h"
#include "game/core/SoundManager.h"
#include "game/world/CameraController.h"
#include "game/world/Interactable.h"
#include "game/world/ItemMover.h"
#include "game/world/PlacingObjectData.h"

namespace roomtest {

inline bm::Sprite makeSprite(const std::string& name, float wUnits, float hUnits, bm::Vec2 pivot = {0.5f, 0.5f}) {
  auto s = std::make_shared<bm::SpriteAsset>();
  s->name = name;
  s->width = static_cast<int>(wUnits * 100 + 0.5f);
  s->height = static_cast<int>(hUnits * 100 + 0.5f);
  s->pivot = pivot;
  return s;
}

inline bm::AudioClipPtr makeClip(const std::string& name, float length = 1.0f) {
  auto c = std::make_shared<bm::AudioClip>();
  c->name = name;
  c->length = length;
  return c;
}

// "base" followed by a number (built in place: "literal" + std::to_string trips a false
// warning of GCC 12 in optimised builds).
inline std::string named(const char* base, int i) {
  std::string s(base);
  s += std::to_string(i);
  return s;
}

// The items' orders as a list, in hierarchy order.
inline std::vector<int> ordersOf(const bm::SceneObject* o) {
  std::vector<int> out;
  for (auto* sr : o->getComponentsInChildren<bm::SpriteRenderer>(true)) out.push_back(sr->sortingOrder);
  return out;
}

class RoomFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    bm::Engine::reset();
    bm::Log::setSink([this](bm::LogLevel, std::string_view t) { logLines.emplace_back(t); });
    bm::Log::setLevel(bm::LogLevel::Off);  // collected by the sink only (fixture sprites have no image files)
  }
  void TearDown() override {
    bm::Engine::reset();
    bm::Log::setSink(nullptr);
    bm::Log::setLevel(bm::LogLevel::Info);
  }

  bm::World& w() { return bm::world(); }

  // Scene building happens inside a batch, as the scene loader does: fields first, then
  // every onCreate and onEnable in creation order.
  void begin() { w().beginBatch(); }
  void end() {
    w().endBatch();
    step();  // scene start
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) bm::Engine::get().frame(1.0f / 60.0f);
  }
  void seconds(float s) { step(static_cast<int>(s * 60.0f + 0.5f) + 1); }

  // ---- building ----
  bm::SceneObject* makeCamera(bm::Vec3 pos = {0, 0, -10}, float ortho = 5, bool controller = true) {
    auto* o = w().createObject("Main Camera");
    o->setTag("MainCamera");
    o->setPosition(pos);
    auto* cam = o->addComponent<bm::Camera>();
    cam->orthographicSize = ortho;
    if (controller) cameraController = o->addComponent<game::CameraController>();
    camera = o;
    return o;
  }

  // Background centred at bgX, and the room's MainScript.
  game::MainScript* makeMainScript(float bgWidth = 40, float bgHeight = 10, float bgX = 0, int minOrder = 10) {
    auto* bg = w().createObject("Background");
    bg->setPosition({bgX, 0, 5});
    auto* sr = bg->addComponent<bm::SpriteRenderer>();
    sr->sprite = makeSprite("bg", bgWidth, bgHeight);
    sr->sortingLayerName = "Background";
    auto* o = w().createObject("MainScript");
    auto* ms = o->addComponent<game::MainScript>();
    ms->bgTransform = bg;
    ms->minimumSortingOrderForScene = minOrder;
    mainScript = ms;
    return ms;
  }

  game::ItemMover* makeMover(float left = -18, float right = 18, bool scaling = false) {
    auto* o = w().createObject("ItemMover");
    auto* l = w().createObject("LeftStop");
    l->setPosition({left, 0, 0});
    auto* r = w().createObject("RightStop");
    r->setPosition({right, 0, 0});
    auto* m = o->addComponent<game::ItemMover>();
    m->leftStop = l;
    m->rightStop = r;
    m->isScalingEffectUse = scaling;
    mover = m;
    return m;
  }

  game::SoundManager* makeSoundManager() {
    auto* o = w().createObject("SoundManager");
    auto* effect = o->addComponent<bm::AudioSource>();
    effect->playOnAwake = false;
    auto* sm = o->addComponent<game::SoundManager>();
    sm->effectSource = effect;
    sound = sm;
    return sm;
  }

  // The usual room: camera, background, touch broadcast, hand.
  void makeRoom(bool scaling = false) {
    makeCamera();
    makeMainScript();
    makeMover(-18, 18, scaling);
  }

  template <class T = game::Interactable>
  T* makeItem(const std::string& name, bm::Vec3 pos, int order = 0, bm::Vec2 size = {1, 1},
              bm::SceneObject* parent = nullptr) {
    auto* o = w().createObject(name, parent);
    o->setLocalPosition(pos);
    auto* sr = o->addComponent<bm::SpriteRenderer>();
    sr->sprite = makeSprite(name, size.x, size.y);
    sr->sortingOrder = order;
    auto* box = o->addComponent<bm::BoxCollider2D>();
    box->size = size;
    return o->addComponent<T>();
  }

  // A child sprite on an item (eyes, lids, decorations).
  bm::SpriteRenderer* addChildSprite(bm::SceneObject* item, int order, float alpha = 1) {
    auto* o = w().createObject("part", item);
    auto* sr = o->addComponent<bm::SpriteRenderer>();
    sr->sprite = makeSprite("part", 0.2f, 0.2f);
    sr->sortingOrder = order;
    sr->color.a = alpha;
    return sr;
  }

  // An area with points at the given local offsets.
  game::PlacingObjectData* makeArea(const std::string& name, bm::Vec3 pos, bm::Vec2 size,
                                    std::vector<bm::Vec3> points = {}, bm::SceneObject* parent = nullptr) {
    auto* o = w().createObject(name, parent);
    o->setLocalPosition(pos);
    auto* box = o->addComponent<bm::BoxCollider2D>();
    box->size = size;
    box->isTrigger = true;
    auto* a = o->addComponent<game::PlacingObjectData>();
    a->isManualMode = true;
    a->sortingOrderOfPlacingObject = 50;
    int i = 0;
    for (auto p : points) {
      auto* pt = w().createObject(name + "_point" + std::to_string(i++), o);
      pt->setLocalPosition(p);
      a->arrayOfPoints.emplace_back(pt);
    }
    return a;
  }

  bm::SceneObject* makeGround(const std::string& name, bm::Vec3 pos, bm::Vec2 size = {40, 0.5f}) {
    auto* o = w().createObject(name);
    o->setTag("Ground");
    o->setPosition(pos);
    auto* box = o->addComponent<bm::BoxCollider2D>();
    box->size = size;
    box->isTrigger = true;
    return o;
  }

  static void allowArea(game::Interactable* item, game::PlacingObjectData* area) {
    item->arrayOfAreasToCollideWith.emplace_back(area->getComponent<bm::Collider>());
  }

  // ---- touches, in world coordinates ----
  bm::Vec2 screenOf(bm::Vec3 world) {
    auto* cam = camera->getComponent<bm::Camera>();
    const bm::Vec3 s = cam->worldToScreen({world.x, world.y, camera->position().z});
    return {s.x, s.y};
  }
  void press(bm::Vec3 world, int finger = 0) {
    bm::input().touchDown(finger, screenOf(world));
    step();
  }
  void moveTo(bm::Vec3 world, int finger = 0) {
    bm::input().touchMove(finger, screenOf(world));
    step();
  }
  void release(bm::Vec3 world, int finger = 0) {
    bm::input().touchUp(finger, screenOf(world));
    step();
  }
  // Press on `from`, drag to `to`, let go, and let everything come to rest.
  void dragAndDrop(bm::Vec3 from, bm::Vec3 to) {
    press(from);
    moveTo(to);
    release(to);
    seconds(1.0f);
  }

  bool logged(const std::string& line) const {
    for (auto& l : logLines)
      if (l == line) return true;
    return false;
  }

  std::vector<std::string> logLines;
  bm::SceneObject* camera = nullptr;
  game::CameraController* cameraController = nullptr;
  game::MainScript* mainScript = nullptr;
  game::ItemMover* mover = nullptr;
  game::SoundManager* sound = nullptr;
};

inline void expectNear(bm::Vec3 a, bm::Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace roomtest
