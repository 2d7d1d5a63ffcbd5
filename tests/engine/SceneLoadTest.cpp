// Reading scene files: the tree, transforms, every kind of field, forward references,
// templates with overrides, and copies of live trees with their inner references.
#include <cmath>

#include "tests/engine/SceneTestTypes.h"

using namespace bm;
using namespace scenetest;

namespace {

// Loads the Hall scene, or builds a small tree in code, then compares the live objects with the
// expected names, transforms, fields and references. Values pass from the scene or template
// through the declared fields into a component before its onCreate runs, and Probe records what it
// saw at that moment, so the tests can check order as well as results. Copies go through the same
// instantiate call, which takes either a template name or a live object. The shared log holds the
// callbacks in order, and a test clears it when earlier callbacks would get in the way.
void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class SceneLoadTest : public SceneFixture {
 protected:
  // Has to return void, because ASSERT_TRUE does a bare return on failure. That return ends this
  // helper and not the test that called it.
  void loadHall() {
    std::string errors;
    ASSERT_TRUE(sm().loadSceneNow("Hall", errors)) << errors;
  }
};

TEST_F(SceneLoadTest, TreeTransformsAndObjectFlags) {
  loadHall();
  EXPECT_EQ(rootNames(), (std::vector<std::string>{"Keeper", "Room"}));
  SceneObject* room = at("Room");
  ASSERT_TRUE(room);
  std::vector<std::string> kids;
  for (auto* c : room->children()) kids.push_back(c->name());
  EXPECT_EQ(kids, (std::vector<std::string>{"Shelf", "Lamp", "Cup2", "Cup3"}));

  // Room turns its children by 90 degrees about z, doubles them and then moves them by (1, 2, 0).
  // A child at local (1, 0, 0) is turned to (0, 1, 0), doubled to (0, 2, 0) and lands at (1, 4,
  // 0), which is where Shelf is expected.
  expectNear(room->position(), {1, 2, 0});
  EXPECT_NEAR(room->eulerAngles().z, 90, 1e-3f);
  expectNear(room->localScale(), {2, 2, 2});
  expectNear(at("Room/Shelf")->position(), {1, 4, 0});
  expectNear(at("Room/Shelf/P1")->position(), {1, 3, 0});
  expectNear(at("Room/Cup2")->position(), {1, 8, 0});

  SceneObject* shelf = at("Room/Shelf");
  EXPECT_EQ(shelf->tag(), "Shelf");
  EXPECT_EQ(shelf->layer(), Layers::index("InteractableObject"));
  EXPECT_EQ(room->tag(), "Untagged");
  // The path lookup has to reach inactive objects too, or this line would get null.
  EXPECT_FALSE(at("Room/Lamp")->activeSelf());
  EXPECT_TRUE(w().isPersistent(at("Keeper")));
  EXPECT_FALSE(w().isPersistent(room));
  EXPECT_EQ(sm().activeSceneName(), "Hall");
  EXPECT_EQ(sm().activeBuildIndex(), 0);
}

TEST_F(SceneLoadTest, EveryKindOfFieldAndForwardReferencesAreSetBeforeOnCreate) {
  loadHall();
  auto* p = comp<Probe>("Room/Shelf");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->count, 3);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "shelf");
  expectNear(p->offset, {1, 2, 3});
  EXPECT_FLOAT_EQ(p->tint.r, 1);
  EXPECT_FLOAT_EQ(p->tint.g, 0);
  EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(p->mood, Mood::Spooky);
  // Lamp comes after Shelf in the file, and is inactive.
  EXPECT_EQ(p->target.get(), at("Room/Lamp"));
  EXPECT_EQ(p->buddy.get(), comp<Probe>("Room/Lamp"));
  // Stops the test before the indexing below if the list has the wrong length. The order matters
  // as well: P2 is expected first.
  ASSERT_EQ(p->points.size(), 2u);
  EXPECT_EQ(p->points[0].get(), at("Room/Shelf/P2"));
  EXPECT_EQ(p->points[1].get(), at("Room/Shelf/P1"));
  ASSERT_TRUE(p->sprite);
  EXPECT_EQ(p->sprite->name, "cup");
  // The mask holds one bit per layer, at the position of the layer's index, so two layers are two
  // shifted bits joined with OR.
  EXPECT_EQ(p->mask.bits, (1u << Layers::index("Default")) | (1u << Layers::index("UI")));
  // Shelf and Lamp refer to each other, so no loading order could have both targets ready in time.
  // References can only be resolved once both components exist.
  EXPECT_EQ(comp<Probe>("Room/Lamp")->buddy.get(), p);

  auto* m = comp<Marker>("Room/Shelf");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->id, 7);
  // A disabled component still gets its fields, as the id above shows.
  EXPECT_FALSE(m->enabled());

  // onCreate saw the fields and the forward reference; the inactive lamp has not started.
  EXPECT_EQ(p->createdCount, 3);
  EXPECT_TRUE(p->createdWithTarget);
  EXPECT_FALSE(comp<Probe>("Room/Lamp")->created);
  // The entries carry Probe's label, not the object's name, so both lids read the same: one
  // belongs to Cup2, the other to Cup3. Lamp has no entry because it is inactive.
  EXPECT_EQ(log, (std::vector<std::string>{"create keeper", "create shelf", "create cup", "create lid", "create big",
                                           "create lid"}));
}

TEST_F(SceneLoadTest, TemplateUsesTakeOverridesAndPointInsideThemselves) {
  loadHall();
  SceneObject* cup = at("Room/Cup2");
  ASSERT_TRUE(cup);
  EXPECT_EQ(cup->tag(), "Item");  // from the template
  auto* p = cup->getComponent<Probe>();
  EXPECT_EQ(p->label, "cup");
  EXPECT_EQ(p->count, 9);  // override
  // Taken inside onCreate, so it shows that the override was applied before the callback and not
  // patched in afterwards.
  EXPECT_EQ(p->createdCount, 9);
  // The reference must lead to the Lid of this use. Cup3 has a Lid of its own, and a lookup by
  // bare name could find the wrong one.
  EXPECT_EQ(p->target.get(), at("Room/Cup2/Lid"));
  EXPECT_EQ(p->buddy.get(), p);
  EXPECT_EQ(comp<Marker>("Room/Cup2/Lid")->id, 42);
  EXPECT_EQ(comp<Probe>("Room/Cup2/Lid")->target.get(), cup);  // "." is the template's root

  // A template made of a template: inner use first, the scene's use last.
  SceneObject* big = at("Room/Cup3");
  ASSERT_TRUE(big);
  expectNear(big->localScale(), {2, 2, 2});
  EXPECT_EQ(big->getComponent<Probe>()->label, "big");
  EXPECT_EQ(big->getComponent<Probe>()->count, 5);
  EXPECT_EQ(big->getComponent<Probe>()->target.get(), at("Room/Cup3/Lid"));
  std::vector<std::string> kids;
  for (auto* c : big->children()) kids.push_back(c->name());
  EXPECT_EQ(kids, (std::vector<std::string>{"Lid", "Sticker"}));
}

TEST_F(SceneLoadTest, InstantiateTemplateAtRunTime) {
  loadHall();
  SceneObject* room = at("Room");
  // Drops the entries from loading the hall, so the log below holds just the two new cups.
  log.clear();
  SceneObject* a = sm().instantiate("cup", room);
  SceneObject* b = sm().instantiate("cup");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->parent(), room);
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_EQ(a->getComponent<Probe>()->target.get(), a->findChild("Lid"));
  EXPECT_EQ(b->getComponent<Probe>()->target.get(), b->findChild("Lid"));
  EXPECT_TRUE(a->getComponent<Probe>()->created);  // made and started before instantiate returns
  EXPECT_EQ(log, (std::vector<std::string>{"create cup", "create lid", "create cup", "create lid"}));

  // Counted after the second cup became a root, so that cup is part of the baseline. The two
  // refused templates must give null and leave no extra root, even after a frame has run.
  const size_t roots = w().roots().size();
  EXPECT_EQ(sm().instantiate("no_such_cup"), nullptr);
  EXPECT_EQ(sm().instantiate("loop_a"), nullptr);
  frame();
  EXPECT_EQ(w().roots().size(), roots);
}

TEST_F(SceneLoadTest, CopyRemapsReferencesInsideTheTreeAndKeepsOthers) {
  loadHall();
  SceneObject* shelf = at("Room/Shelf");
  comp<Probe>("Room/Shelf")->count = 11;  // run-time change of a declared field is copied
  SceneObject* copy = sm().instantiate(shelf);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_EQ(copy->name(), "Shelf");
  // The copy has no parent, so Room's transform has to be folded into its own. World position and
  // rotation stay the same, and Room's scale of 2 now shows up as the copy's local scale.
  expectNear(copy->position(), shelf->position());
  EXPECT_NEAR(copy->eulerAngles().z, 90, 1e-3f);
  expectNear(copy->localScale(), {2, 2, 2});
  EXPECT_EQ(copy->tag(), "Shelf");
  EXPECT_EQ(copy->layer(), shelf->layer());
  auto* p = copy->getComponent<Probe>();
  EXPECT_EQ(p->count, 11);
  // The copied value was in place before the copy's onCreate, just as with a scene load.
  EXPECT_EQ(p->createdCount, 11);
  EXPECT_EQ(p->target.get(), at("Room/Lamp"));  // outside the tree: kept
  ASSERT_EQ(p->points.size(), 2u);
  EXPECT_EQ(p->points[0].get(), copy->findChild("P2"));  // inside: the copy's own
  EXPECT_EQ(p->points[1].get(), copy->findChild("P1"));
  EXPECT_FALSE(copy->getComponent<Marker>()->enabled());
  EXPECT_EQ(copy->getComponent<Marker>()->id, 7);

  // With a parent the copy keeps the original's local transform under it.
  SceneObject* cup = at("Room/Cup2");
  SceneObject* cupCopy = sm().instantiate(cup, at("Room/Shelf"));
  ASSERT_TRUE(cupCopy);
  EXPECT_EQ(cupCopy->parent(), shelf);
  // The local numbers stay and the world place changes. Cup2 is at local (3, 0, 0) under Room,
  // which gives (1, 8, 0); the same numbers under Shelf, at (1, 4, 0) with the same turn and
  // scale, give (1, 10, 0).
  expectNear(cupCopy->localPosition(), cup->localPosition());
  EXPECT_EQ(cupCopy->getComponent<Probe>()->buddy.get(), cupCopy->getComponent<Probe>());
  EXPECT_EQ(cupCopy->findChild("Lid")->getComponent<Probe>()->target.get(), cupCopy);
}

// A field whose value is read through the object (as a getter may): it notes the path of its
// object each time the copy writes it.
struct PathWatcher : Component {
  // Null turns recording off. The test points this at a local vector and must set it back to null
  // before that vector goes out of scope.
  static inline std::vector<std::string>* seen = nullptr;
  int value = 3;
  static void declareFields(Fields<PathWatcher>& f) {
    f.property<int>(
        "value",
        [](const PathWatcher& w) {
          if (seen) seen->push_back(w.obj().path());
          return w.value;
        },
        [](PathWatcher& w, const int& v) { w.value = v; });
  }
};

TEST_F(SceneLoadTest, CopyingALiveTreeLeavesTheOriginalsAsTheyAre) {
  registerTestTypes();
  TypeRegistry::instance().add<PathWatcher>("TestPathWatcher");
  SceneObject* row = w().createObject("Row");
  SceneObject* d1 = w().createObject("Dot", row);
  w().createObject("Dot", row);
  row->addComponent<PathWatcher>();
  d1->addComponent<PathWatcher>();
  std::vector<std::string> seen;
  PathWatcher::seen = &seen;
  SceneObject* copy = sm().instantiate(row);
  PathWatcher::seen = nullptr;
  ASSERT_TRUE(copy);
  // Written first (the originals, under their own names), then read into the copies.
  ASSERT_GE(seen.size(), 2u);
  // Just the first two entries are compared, because reads from the copies may follow. The second
  // Dot has no PathWatcher, so the originals account for two paths, parent before child.
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 2), (std::vector<std::string>{"Row", "Row/Dot"}));
  for (auto& p : seen) EXPECT_EQ(p.find('\x1f'), std::string::npos) << "an object was renamed while written";
  EXPECT_EQ(copy->getComponent<PathWatcher>()->value, 3);
  EXPECT_EQ(row->child(0)->name(), "Dot");
  EXPECT_EQ(copy->child(1)->name(), "Dot");
}

TEST_F(SceneLoadTest, CopyTellsApartSiblingsWithTheSameName) {
  registerTestTypes();
  SceneObject* root = w().createObject("Row");
  SceneObject* d1 = w().createObject("Dot", root);
  SceneObject* d2 = w().createObject("Dot", root);
  d2->setLocalPosition({5, 0, 0});
  auto* p = root->addComponent<Probe>();
  p->setTypeInfo(TypeRegistry::instance().find("TestProbe"));
  // The list runs against the child order on purpose: a lookup by name that stopped at the first
  // Dot would give child 0 for both entries. Expected are child 1 for the first and child 0 for
  // the second.
  p->points = {ObjectRef(d2), ObjectRef(d1)};
  p->target = ObjectRef(d2);

  SceneObject* copy = sm().instantiate(root);
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->childCount(), 2);
  auto* q = copy->getComponent<Probe>();
  EXPECT_EQ(q->target.get(), copy->child(1));
  EXPECT_EQ(q->points[0].get(), copy->child(1));
  EXPECT_EQ(q->points[1].get(), copy->child(0));
  // The offset marks which original this child came from, since the names can't tell.
  expectNear(copy->child(1)->localPosition(), {5, 0, 0});
  EXPECT_EQ(d1->name(), "Dot");  // the original keeps its names
  EXPECT_EQ(d2->name(), "Dot");
}

}  // namespace
