// The room's rules as random play and replays check them, on small rooms built to hold or
// break one rule.
#include "RoomFixture.h"
#include "app/Invariants.h"

using namespace roomtest;
using game::Interactable;

namespace {

class InvariantsTest : public RoomFixture {};

// A thing sent home while another sits on its start point, with nothing below that point to
// drop it again onto, stays loose at its laid-out start: that is its start, even in a room the
// house put back with it somewhere else. With its point free it should have gone onto it.
TEST_F(InvariantsTest, AThingLeftLooseAtItsStartBecauseItsPointIsTakenIsAtItsStart) {
  for (bool pointTaken : {true, false}) {
    SCOPED_TRACE(pointTaken ? "its point taken" : "its point free");
    begin();
    makeRoom();
    auto* stand = makeArea("Stand", {0, 1, 0}, {2, 1}, {{0, 0, 0}});
    auto* shelf = makeArea("Shelf", {-5, 1, 0}, {3, 1}, {{-0.5f, 0, 0}, {0.5f, 0, 0}});
    auto* trumpet = makeItem("Trumpet", {0, 0, 0}, 2, {1, 1}, stand->point(0));
    auto* maracas = makeItem("Maracas", {0, 0, 0}, 2, {1, 1}, shelf->point(1));
    for (Interactable* it : {trumpet, maracas}) {
      it->ChildOfPAO = true;
      allowArea(it, stand);
      allowArea(it, shelf);
    }
    end();
    // The house put the room back with the trumpet on the shelf.
    trumpet->obj().setParent(shelf->point(0));
    trumpet->obj().setLocalPosition({0, 0, 0});
    bm::Invariants rules({});
    rules.sceneLoaded();
    step();
    ASSERT_EQ(rules.check(0, false), "");  // where things stand as the room starts
    if (pointTaken) {
      maracas->obj().setParent(stand->point(0));
      maracas->obj().setLocalPosition({0, 0, 0});
    }
    trumpet->ResetMe();
    if (!pointTaken) {
      // A reset that left it loose beside a free point.
      trumpet->obj().setParent(nullptr);
      trumpet->ChildOfPAO = false;
    }
    ASSERT_EQ(trumpet->obj().parent(), nullptr);
    expectNear(trumpet->obj().position(), stand->point(0)->position());
    std::string broken;
    for (int f = 0; f < 4 * 60 && broken.empty(); ++f) {
      step();
      broken = rules.check(0, false);
    }
    if (pointTaken)
      EXPECT_EQ(broken, "");
    else
      EXPECT_NE(broken.find("on no floor strip"), std::string::npos) << broken;
    bm::Engine::reset();
  }
}

}  // namespace
