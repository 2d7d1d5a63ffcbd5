// The pointer dispatcher: which object a press chooses and which callbacks it gets.
#include "game/world/ActionHandler.h"
#include "game/world/TouchController.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "RoomFixture.h"

using namespace roomtest;

namespace {

class TouchControllerTest : public RoomFixture {
 protected:
  // Sprite and collider are both one unit wide and stand at the origin unless moved, so two
  // targets lie exactly over each other. Each callback notes name and event, and calls therefore
  // shows who was reached and in which order.
  game::ActionHandler* target(const std::string& name, int order, bool dragable) {
    auto* o = w().createObject(name);
    auto* sr = o->addComponent<bm::SpriteRenderer>();
    sr->sprite = makeSprite(name, 1, 1);
    sr->sortingOrder = order;
    o->addComponent<bm::BoxCollider2D>()->size = {1, 1};
    auto* ah = o->addComponent<game::ActionHandler>();
    ah->isDragable = dragable;
    ah->OnMouseDown = [this, name] { calls.push_back(name + ":down"); };
    ah->OnMouseDrag = [this, name] { calls.push_back(name + ":drag"); };
    ah->OnMouseUp = [this, name] { calls.push_back(name + ":up"); };
    return ah;
  }
  void tap(bm::Vec3 world, int heldFrames) {
    bm::input().touchDown(0, screenOf(world));
    // The first step is the frame of the press and each further one is a frame of holding, so
    // heldFrames of 2 can give two drag calls. The release gets a frame of its own.
    step(1 + heldFrames);
    bm::input().touchUp(0, screenOf(world));
    step();
  }
  std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(TouchControllerTest, HighestOrderAboveZeroIsChosen) {
  // A and B share one spot, so only layer, order and age can decide. Rows that name no layer get
  // Default. In the last row B has order 7 against 3 and still loses, because the layer counts
  // before the order.
  const struct {
    const char* what;
    int a, b;
    const char* chosen;
    const char* layerOfB = "Default";
  } cases[] = {{"3 vs 7", 3, 7, "B"},
               {"7 vs 3", 7, 3, "A"},
               {"a tie goes to the one drawn in front: made later", 4, 4, "B"},
               {"order 0 or below is never chosen", 0, -2, ""},
               {"a higher order in a layer drawn behind loses", 3, 7, "A", "Background"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    begin();
    makeCamera({0, 0, -10}, 5, false);
    w().createObject("Dispatcher")->addComponent<game::TouchController>();
    target("A", c.a, false);
    target("B", c.b, false)->getComponent<bm::SpriteRenderer>()->sortingLayerName = c.layerOfB;
    end();
    tap({0, 0, 0}, 0);
    // An empty name means that nobody may be chosen; the dispatcher must then say so in the log.
    if (*c.chosen)
      EXPECT_EQ(calls, (Calls{std::string(c.chosen) + ":down", std::string(c.chosen) + ":up"}));
    else {
      EXPECT_TRUE(calls.empty());
      EXPECT_TRUE(logged("Nothing Selected "));
    }
    // Each case builds its own camera, dispatcher and targets, so those of the case before must be
    // gone.
    bm::Engine::reset();
  }
}

TEST_F(TouchControllerTest, DragCallsGoOnlyToDraggableObjects) {
  begin();
  makeCamera({0, 0, -10}, 5, false);
  w().createObject("Dispatcher")->addComponent<game::TouchController>();
  target("Fixed", 5, false);
  // Three units apart, the two one-unit colliders do not overlap, and each tap meets one of them.
  target("Loose", 5, true)->object()->setPosition({3, 0, 0});
  end();
  tap({0, 0, 0}, 2);
  EXPECT_EQ(calls, (Calls{"Fixed:down", "Fixed:up"}));
  EXPECT_TRUE(logged("Object Selected Fixed (SceneObject)"));
  calls.clear();
  tap({3, 0, 0}, 2);
  EXPECT_EQ(calls, (Calls{"Loose:down", "Loose:drag", "Loose:drag", "Loose:up"}));
  // An object without a handler, or a handler without callbacks, receives nothing.
  target("Quiet", 9, true)->OnMouseDown = nullptr;
  // Bare has all that a press needs to choose it, an order above 0 and a collider, but no handler
  // to call.
  auto* bare = w().createObject("Bare");
  bare->setPosition({-3, 0, 0});
  bare->addComponent<bm::SpriteRenderer>()->sprite = makeSprite("Bare", 1, 1);
  bare->getComponent<bm::SpriteRenderer>()->sortingOrder = 2;
  bare->addComponent<bm::BoxCollider2D>()->size = {1, 1};
  calls.clear();
  tap({-3, 0, 0}, 1);
  EXPECT_TRUE(logged("Object Selected Bare (SceneObject)"));
  EXPECT_TRUE(calls.empty()) << "the press was Bare's: nobody else heard it";
  // Quiet with order 9 lies over Fixed with order 5 and takes the press. Its empty down callback
  // is passed over, and the drag and the release still arrive.
  tap({0, 0, 0}, 1);
  EXPECT_EQ(calls, (Calls{"Quiet:drag", "Quiet:up"}));
}

TEST_F(TouchControllerTest, PressOnAButtonChoosesNothing) {
  begin();
  makeCamera({0, 0, -10}, 5, false);
  w().createObject("Dispatcher")->addComponent<game::TouchController>();
  target("Under", 5, true);
  auto* canvasObj = w().createObject("Canvas");
  canvasObj->addComponent<bm::RectTransform>();
  canvasObj->addComponent<bm::Canvas>();
  // The image is what catches the press; no button component is needed. It lies over the middle of
  // the screen, in front of the target at the origin.
  auto* button = w().createObject("Button", canvasObj);
  button->addComponent<bm::RectTransform>()->sizeDelta = {200, 200};
  button->addComponent<bm::Image>();
  end();
  tap({0, 0, 0}, 2);
  EXPECT_TRUE(calls.empty());
  // While stopped the dispatcher does nothing at all, away from the button too.
  game::TouchController::IsStop = true;
  tap({3, 3, 0}, 1);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
