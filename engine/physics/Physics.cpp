// The physics service over a Box2D dynamic tree. There are no Box2D bodies and no Box2D
// world: the game moves every collider itself (drags, tweens), and Box2D's own contact
// path reports only pairs where one body is simulated. So each collider keeps one proxy
// in a b2DynamicTree, queries and contacts test the real shapes with b2TestOverlap, and
// the contact pass re-tests only pairs where a collider moved since the last step.
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/camera/Camera.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRoute.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderShapes.h"
#include "engine/physics/IKChain.h"

namespace bm {

struct PhysicsTree {
  b2DynamicTree tree;
};

namespace {

b2Vec2 toB2(Vec2 v) { return b2Vec2(v.x, v.y); }

// The longest move in one step the broad phase plans ahead for (world units): a quick swipe
// of a finger moves an item about half a unit a step.
constexpr float kMaxPredictedStep = 0.5f;

void sortById(std::vector<Collider*>& v) {
  std::sort(v.begin(), v.end(), [](const Collider* a, const Collider* b) { return a->id() < b->id(); });
}

// A key that orders places along a curve through the room (two-unit squares, bits of x and
// y interleaved), so places close in the room are mostly close in the order.
uint32_t placeKey(Vec2 p) {
  auto cell = [](float v) {
    const float c = std::floor(v * 0.5f) + 32768.0f;
    if (!(c > 0)) return 0u;  // NaN too
    return c > 65535 ? 65535u : static_cast<uint32_t>(c);
  };
  auto spread = [](uint32_t v) {
    v = (v | (v << 8)) & 0x00FF00FFu;
    v = (v | (v << 4)) & 0x0F0F0F0Fu;
    v = (v | (v << 2)) & 0x33333333u;
    v = (v | (v << 1)) & 0x55555555u;
    return v;
  };
  return spread(cell(p.x)) | (spread(cell(p.y)) << 1);
}

// Calls f(Collider*) for each collider whose fat box in the tree overlaps `box`.
template <class F>
void queryTree(const b2DynamicTree& tree, const b2AABB& box, F&& f) {
  struct Callback {
    const b2DynamicTree* tree;
    F* f;
    bool QueryCallback(int32 proxy) {
      (*f)(static_cast<Collider*>(tree->GetUserData(proxy)));
      return true;
    }
  } cb{&tree, &f};
  tree.Query(&cb, box);
}

}  // namespace

Physics::Physics() : tree_(std::make_unique<PhysicsTree>()) {}

Physics::~Physics() {
  for (auto& e : colliders_) {
    e.collider->physics_ = nullptr;
    e.collider->registryIndex_ = -1;
  }
}

// ---- registry ----

void Physics::add(Collider& c) {
  if (c.physics_ == this) return;
  c.physics_ = this;
  c.registryIndex_ = static_cast<int>(colliders_.size());
  Entry e;
  e.collider = &c;
  e.id = c.id();
  e.trigger = c.isTrigger;
  colliders_.push_back(std::move(e));
  boxes_.emplace_back();
  anyMoved_ = true;
  c.markShapeDirty();  // rebuilt (and put in the tree) by the next sync
}

void Physics::remove(Collider& c) {
  if (c.physics_ != this) return;
  const int i = c.registryIndex_;
  const int last = static_cast<int>(colliders_.size()) - 1;
  if (colliders_[i].proxy >= 0) tree_->tree.DestroyProxy(colliders_[i].proxy);
  dropNear(i);
  if (i != last) {
    // The last entry takes the freed place: whatever names it by index follows.
    colliders_[i] = std::move(colliders_.back());
    boxes_[i] = boxes_.back();
    Entry& m = colliders_[i];
    m.collider->registryIndex_ = i;
    if (m.proxy >= 0) proxyEntry_[m.proxy] = i;
    for (int n : m.near)
      for (int& k : colliders_[n].near)
        if (k == last) k = i;
  }
  colliders_.pop_back();
  boxes_.pop_back();
  c.physics_ = nullptr;
  c.registryIndex_ = -1;
  removePairsOf(c, i, last);
}

void Physics::shapeChanged(Collider& c) {
  if (c.physics_ != this) return;
  colliders_[c.registryIndex_].moved = true;
  anyMoved_ = true;
  updateProxy(c.registryIndex_);
}

void Physics::updateProxy(int i) {
  Entry& e = colliders_[i];
  const ColliderShapes& s = e.collider->shapes();
  e.empty = s.empty();
  e.isBox = s.isBox;
  e.trigger = e.collider->isTrigger;
  if (s.empty()) {
    if (e.proxy >= 0) tree_->tree.DestroyProxy(e.proxy);
    e.proxy = -1;
    dropNear(i);
    return;
  }
  boxes_[i] = Box{s.aabb.lowerBound.x, s.aabb.lowerBound.y, s.aabb.upperBound.x, s.aabb.upperBound.y};
  const b2Vec2 centre = s.aabb.GetCenter();
  bool filed = true;
  if (e.proxy < 0) {
    e.proxy = tree_->tree.CreateProxy(s.aabb, e.collider);
    if (proxyEntry_.size() <= static_cast<size_t>(e.proxy)) proxyEntry_.resize(static_cast<size_t>(e.proxy) + 1, -1);
    proxyEntry_[e.proxy] = i;
  } else {
    // The tree stretches the box ahead by a multiple of the displacement, so it must be the
    // shape's real move since the last update. Measured from the stretched box's centre
    // instead, each stretch would feed the next one and the boxes would grow without end.
    // A jump (a reset, a snap into place) is no motion to predict: stretched by it, the box
    // would span half the room and meet everything in it.
    b2Vec2 d = centre - toB2(e.centre);
    const float len = d.Length();
    if (len > kMaxPredictedStep) d *= kMaxPredictedStep / len;
    filed = tree_->tree.MoveProxy(e.proxy, s.aabb, d);
  }
  e.centre = {centre.x, centre.y};
  if (!filed) return;
  if (fileLater_) toFile_.emplace_back(placeKey(e.centre), i);
  else fileNear(i);
}

void Physics::dropNear(int i) {
  Entry& e = colliders_[i];
  for (int n : e.near) {
    auto& theirs = colliders_[n].near;
    // The order of a list does not matter: a step sorts what it finds.
    const auto it = std::find(theirs.begin(), theirs.end(), i);
    if (it != theirs.end()) {
      *it = theirs.back();
      theirs.pop_back();
    }
  }
  e.near.clear();
}

void Physics::fileNear(int i) {
  dropNear(i);
  struct Callback {
    Physics* self;
    int i;
    bool QueryCallback(int32 proxy) {
      const int o = self->proxyEntry_[proxy];
      if (o != i) {
        self->colliders_[i].near.push_back(o);
        self->colliders_[o].near.push_back(i);
      }
      return true;
    }
  } cb{this, i};
  tree_->tree.Query(&cb, tree_->tree.GetFatAABB(colliders_[i].proxy));
}

Bounds Physics::broadPhaseBounds(const Collider& c) const {
  if (c.physics_ != this || colliders_[c.registryIndex_].proxy < 0) return Bounds{};
  const b2AABB& fat = tree_->tree.GetFatAABB(colliders_[c.registryIndex_].proxy);
  const b2Vec2 mid = fat.GetCenter(), ext = fat.GetExtents();
  return Bounds{Vec3(mid.x, mid.y, c.shapes().z), Vec3(ext.x, ext.y, 0)};
}

bool Physics::syncAll() {
  const uint64_t epoch = Engine::get().world().transformEpoch();
  if (!needScan_ && !needFieldCheck_ && epoch == syncedEpoch_) return false;
  const bool fields = needFieldCheck_;
  needScan_ = needFieldCheck_ = false;
  syncedEpoch_ = epoch;
  // syncShapes calls back into shapeChanged; it never adds or removes colliders. Most have
  // not changed at all, which the quick look says without a call.
  fileLater_ = true;
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Entry& e = colliders_[i];
    const Collider* c = e.collider;
    if (!c->looksAsBuilt()) c->syncShapes(fields);
    e.trigger = c->isTrigger;
  }
  fileLater_ = false;
  // What each one finds does not depend on the order: every box is in its place by now.
  std::sort(toFile_.begin(), toFile_.end());
  for (const auto& f : toFile_) fileNear(f.second);
  toFile_.clear();
  return true;
}

// ---- queries ----

bool Physics::queryable(const Collider& c, LayerMask mask) {
  const SceneObject* o = c.object();
  return o && c.isActiveAndEnabled() && !o->isDestroying() && mask.has(o->layer());
}

bool Physics::shapesOverlap(const Collider& a, const Collider& b) {
  const ColliderShapes& sa = a.shapes();
  const ColliderShapes& sb = b.shapes();
  if (sa.empty() || sb.empty() || !b2TestOverlap(sa.aabb, sb.aabb)) return false;
  if (sa.isBox && sb.isBox) return true;  // most items: their boxes say it all
  for (int i = 0; i < sa.count(); ++i)
    for (int j = 0; j < sb.count(); ++j)
      if (b2TestOverlap(sa.shape(i), 0, sb.shape(j), 0, sa.xf, sb.xf)) return true;
  return false;
}

std::vector<Collider*> Physics::overlapCircleAll(Vec2 center, float radius, LayerMask mask) {
  std::vector<Collider*> out;
  if (!(radius >= 0)) return out;
  syncAll();
  b2CircleShape probe;
  probe.m_p = toB2(center);
  probe.m_radius = radius;
  b2Transform ident;
  ident.SetIdentity();
  b2AABB box;
  box.lowerBound.Set(center.x - radius, center.y - radius);
  box.upperBound.Set(center.x + radius, center.y + radius);
  queryTree(tree_->tree, box, [&](Collider* c) {
    if (!queryable(*c, mask)) return;
    const ColliderShapes& s = c->shapes();
    if (!b2TestOverlap(s.aabb, box)) return;
    for (int i = 0; i < s.count(); ++i)
      if (b2TestOverlap(&probe, 0, s.shape(i), 0, ident, s.xf)) {
        out.push_back(c);
        return;
      }
  });
  sortById(out);
  return out;
}

std::vector<Collider*> Physics::overlapCollider(Collider& collider, LayerMask mask) {
  std::vector<Collider*> out;
  syncAll();
  collider.syncShapes();
  const ColliderShapes& s = collider.shapes();
  if (s.empty()) return out;
  queryTree(tree_->tree, s.aabb, [&](Collider* c) {
    if (c != &collider && queryable(*c, mask) && shapesOverlap(collider, *c)) out.push_back(c);
  });
  sortById(out);
  return out;
}

std::vector<Collider*> Physics::overlapPointAll(Vec2 point, LayerMask mask) {
  std::vector<Collider*> out;
  syncAll();
  b2AABB box;
  box.lowerBound = toB2(point);
  box.upperBound = toB2(point);
  const b2Vec2 p = toB2(point);
  queryTree(tree_->tree, box, [&](Collider* c) {
    if (!queryable(*c, mask)) return;
    const ColliderShapes& s = c->shapes();
    for (int i = 0; i < s.count(); ++i)
      if (s.shape(i)->TestPoint(s.xf, p)) {
        out.push_back(c);
        return;
      }
  });
  sortById(out);
  return out;
}

Collider* Physics::overlapPoint(Vec2 point, LayerMask mask) {
  auto all = overlapPointAll(point, mask);
  return all.empty() ? nullptr : all.front();
}

Collider* Physics::topmostAt(Vec2 point, LayerMask mask) {
  Collider* best = nullptr;
  for (Collider* c : overlapPointAll(point, mask)) {
    if (!best) {
      best = c;
    } else if (c->object() == best->object()) {
      if (c->id() > best->id()) best = c;  // one object, two colliders: the newer, as always
    } else if (PointerRoute::drawnInFront(*c->object(), *best->object())) {
      best = c;
    }
  }
  return best;
}

std::vector<RaycastHit> Physics::raycastAll(Vec2 origin, Vec2 dir, float maxDistance, LayerMask mask) {
  std::vector<RaycastHit> out;
  const float len = dir.length();
  if (!(len > 0) || !(maxDistance >= 0)) return out;
  const Vec2 d = dir * (1.0f / len);
  const float reach = std::min(maxDistance, kLongRay);
  const Vec2 back = d * -1.0f;
  if (reach == 0) {
    for (Collider* c : overlapPointAll(origin, mask)) out.push_back(RaycastHit{c, origin, back, 0});
    return out;
  }
  syncAll();
  b2RayCastInput input;
  input.p1 = toB2(origin);
  input.p2 = toB2(origin + d * reach);
  input.maxFraction = 1;
  struct Callback {
    const b2DynamicTree* tree;
    LayerMask mask;
    Vec2 origin, back;
    float reach;
    std::vector<RaycastHit>* out;
    float RayCastCallback(const b2RayCastInput& in, int32 proxy) {
      auto* c = static_cast<Collider*>(tree->GetUserData(proxy));
      if (!queryable(*c, mask)) return in.maxFraction;
      const ColliderShapes& s = c->shapes();
      RaycastHit best{c, {}, {}, INFINITY};
      for (int i = 0; i < s.count(); ++i) {
        // Box2D ignores a ray that starts inside a shape; the game wants that as a hit at
        // the start ("what is under this item" starts inside the item's own area).
        if (s.shape(i)->TestPoint(s.xf, in.p1)) {
          best = RaycastHit{c, origin, back, 0};
          break;
        }
        b2RayCastOutput o;
        if (s.shape(i)->RayCast(&o, in, s.xf, 0) && o.fraction * reach < best.distance) {
          const b2Vec2 p = in.p1 + o.fraction * (in.p2 - in.p1);
          best = RaycastHit{c, {p.x, p.y}, {o.normal.x, o.normal.y}, o.fraction * reach};
        }
      }
      if (best.distance != INFINITY) out->push_back(best);
      return in.maxFraction;  // keep going: every hit is wanted, not the nearest
    }
  } cb{&tree_->tree, mask, origin, back, reach, &out};
  tree_->tree.RayCast(&cb, input);
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance || (a.distance == b.distance && a.collider->id() < b.collider->id());
  });
  return out;
}

// ---- contacts ----

namespace {
// b2TestOverlap, on the entries' copies of the boxes.
template <class B>
bool boxesOverlap(const B& a, const B& b) {
  const float d1x = b.lx - a.ux, d1y = b.ly - a.uy;
  const float d2x = a.lx - b.ux, d2y = a.ly - b.uy;
  return !(d1x > 0.0f || d1y > 0.0f || d2x > 0.0f || d2y > 0.0f);
}
bool byKey(const auto& x, const auto& y) { return x.key < y.key; }
}  // namespace

bool Physics::entriesOverlap(int ia, int ib) const {
  const Entry& a = colliders_[ia];
  const Entry& b = colliders_[ib];
  if (a.empty || b.empty || !boxesOverlap(boxes_[ia], boxes_[ib])) return false;
  if (a.isBox && b.isBox) return true;  // most items: their boxes say it all
  return shapesOverlap(*a.collider, *b.collider);
}

Physics::Pair* Physics::findPair(const PairKey& key) {
  auto it = std::lower_bound(touching_.begin(), touching_.end(), key,
                             [](const Pair& p, const PairKey& k) { return p.key < k; });
  return it != touching_.end() && it->key == key ? &*it : nullptr;
}

void Physics::step() {
  const bool looked = syncAll();
  // Moved since a look that came before a field was written directly: the contact pass
  // reads the trigger flag as it is now.
  if (!looked && anyMoved_)
    for (auto& e : colliders_)
      if (e.moved) e.trigger = e.collider->isTrigger;
  // A quiet step (nothing moved, no pair came or went, nobody's listening changed since the
  // last step left its stays standing) has exactly the last step's stays and nothing else:
  // a room at rest skips the walk over its touching pairs.
  const uint64_t lifecycle = Engine::get().world().lifecycleEpoch();
  if (staysStand_ && !anyMoved_ && pairsVersion_ == listedVersion_ && lifecycle == staysLifecycle_) {
    const uint64_t listedAt = listedVersion_;
    std::vector<ContactEvent> stays;
    stays.swap(stays_);
    for (auto& ev : stays) deliver(ev);
    stays_.swap(stays);
    staysStand_ = pairsVersion_ == listedAt && listedVersion_ == listedAt &&
                  Engine::get().world().lifecycleEpoch() == staysLifecycle_;
    return;
  }
  // The kept lists, so a step allocates nothing once they have grown (a handler that steps
  // again, which it should not, would start lists of its own).
  std::vector<ContactEvent> exits, enters, stays;
  exits.swap(exits_);
  enters.swap(enters_);
  stays.swap(stays_);
  stays.clear();  // the last step's, kept while they stood
  auto exitOf = [](const Pair& st) {
    return ContactEvent{EventKind::Exit, st.trigger, st.key, st.a, st.b, st.a->weakSelf(), st.b->weakSelf()};
  };
  auto listed = [](EventKind k, const Pair& st) { return ContactEvent{k, st.trigger, st.key, st.a, st.b, {}, {}}; };

  // Whether anyone on this collider's object answers stays, looked up again only after
  // components came, went or were switched.
  auto heard = [this, lifecycle](int i, bool trigger) {
    Entry& e = colliders_[i];
    if (e.heardEpoch != lifecycle) {
      e.heardEpoch = lifecycle;
      e.heard = static_cast<uint8_t>((hearsStay(*e.collider, true) ? 1 : 0) | (hearsStay(*e.collider, false) ? 2 : 0));
    }
    return (e.heard & (trigger ? 1 : 2)) != 0;
  };

  // Pairs already touching: only a move (or a field change) of either can end them. Those
  // that go on make this step's stays, but only where someone answers them: most touching
  // things (items resting on a shelf) have nobody who does. New pairs join after this, and
  // their first step is an enter, not a stay. Kept pairs close up in place, in key order.
  const uint64_t stepNo = ++stepCount_;
  size_t kept = 0;
  for (size_t r = 0; r < touching_.size(); ++r) {
    Pair st = touching_[r];
    Entry& ea = colliders_[st.ia];
    const Entry& eb = colliders_[st.ib];
    if (ea.moved || eb.moved) {
      const bool still = entriesOverlap(st.ia, st.ib);
      const bool trigger = ea.trigger || eb.trigger;
      // An object being destroyed keeps its contacts until it goes (the exit comes then).
      if ((!still || trigger != st.trigger) && !st.a->obj().isDestroying() && !st.b->obj().isDestroying()) {
        exits.push_back(exitOf(st));
        if (!still) continue;
        // Became or stopped being a trigger: a new kind of contact.
        st.trigger = trigger;
        st.fresh = true;
        enters.push_back(listed(EventKind::Enter, st));
      }
    }
    if (!st.fresh && (heard(st.ia, st.trigger) || heard(st.ib, st.trigger)))
      stays.push_back(listed(EventKind::Stay, st));
    if (ea.pairsStep != stepNo) {
      ea.pairsStep = stepNo;
      ea.firstPair = static_cast<int>(kept);
      ea.pairCount = 0;
    }
    ++ea.pairCount;
    touching_[kept++] = st;
  }
  touching_.resize(kept);
  // Whether the pair of these two entries (a first) touches already.
  auto touchingNow = [this, stepNo](const Entry& a, const Entry& b) {
    if (a.pairsStep != stepNo) return false;
    for (int k = a.firstPair; k < a.firstPair + a.pairCount; ++k)
      if (touching_[k].key.second == b.id) return true;
    return false;
  };

  // New pairs: at least one of the two moved (or just arrived). Each is found once: from
  // the one that moved, or from the older of two that both moved.
  added_.clear();
  for (size_t i = 0; i < colliders_.size(); ++i) {
    const Entry& m = colliders_[i];
    if (!m.moved || m.proxy < 0) continue;
    int mGoing = -1;  // whether m's object is being destroyed, once it matters
    const Box& mBox = boxes_[i];
    for (int oi : m.near) {
      // Listed by padded boxes: most of those are not even near.
      if (!boxesOverlap(mBox, boxes_[oi])) continue;
      const Entry& o = colliders_[oi];
      const bool mFirst = m.id < o.id;
      if (!mFirst && o.moved) continue;
      const PairKey key = mFirst ? PairKey{m.id, o.id} : PairKey{o.id, m.id};
      if ((mFirst ? touchingNow(m, o) : touchingNow(o, m)) || !entriesOverlap(static_cast<int>(i), oi)) continue;
      // Last, as it reads the objects: the tests above are cheaper and leave few.
      if (mGoing < 0) mGoing = m.collider->obj().isDestroying() ? 1 : 0;
      if (mGoing) break;
      if (o.collider->obj().isDestroying()) continue;
      const int ia = mFirst ? static_cast<int>(i) : oi;
      const int ib = mFirst ? oi : static_cast<int>(i);
      added_.push_back(Pair{key, colliders_[ia].collider, colliders_[ib].collider, ia, ib,
                            colliders_[ia].trigger || colliders_[ib].trigger, true});
    }
  }
  if (!added_.empty()) {
    std::sort(added_.begin(), added_.end(), byKey<Pair, Pair>);
    for (const Pair& p : added_) enters.push_back(listed(EventKind::Enter, p));
    merged_.clear();
    std::merge(touching_.begin(), touching_.end(), added_.begin(), added_.end(), std::back_inserter(merged_),
               byKey<Pair, Pair>);
    touching_.swap(merged_);
  }
  for (auto& e : colliders_) e.moved = false;
  anyMoved_ = false;

  std::sort(enters.begin(), enters.end(), byKey<ContactEvent, ContactEvent>);

  // Handlers may destroy, disable or add anything: each event re-checks before it goes.
  listedVersion_ = ++pairsVersion_;
  const uint64_t listedAt = listedVersion_;
  for (auto& ev : exits) deliver(ev);
  for (auto& ev : enters) deliver(ev);
  for (auto& ev : stays) deliver(ev);
  // The stays stand for the next step when this one brought no new pair (its enters make
  // stays from the next step on) and the handlers changed no pair and no listener.
  staysStand_ = enters.empty() && pairsVersion_ == listedAt && listedVersion_ == listedAt &&
                Engine::get().world().lifecycleEpoch() == lifecycle;
  staysLifecycle_ = lifecycle;
  exits.clear();
  enters.clear();
  if (!staysStand_) stays.clear();
  exits_.swap(exits);
  enters_.swap(enters);
  stays_.swap(stays);
}

bool Physics::pairCurrent(const ContactEvent& ev) const {
  if (ev.kind == EventKind::Exit || pairsVersion_ == listedVersion_) return true;
  const Pair* p = const_cast<Physics*>(this)->findPair(ev.key);
  return p && p->a == ev.a && p->b == ev.b && p->trigger == ev.trigger;
}

namespace {
bool hasBehaviours(const SceneObject* o) {
  const auto& comps = o->components();
  return std::any_of(comps.begin(), comps.end(), [](auto& c) { return c->isBehaviour(); });
}
bool hears(const Component& c, bool trigger) {
  return (trigger ? c.hearsTriggerStay() : c.hearsCollisionStay()) && c.isBehaviour();
}
}  // namespace

bool Physics::hearsStay(const Collider& c, bool trigger) {
  const SceneObject* o = c.object();
  if (!o) return false;
  for (auto& comp : o->components())
    if (hears(*comp, trigger) && comp->isActiveAndEnabled()) return true;
  return false;
}

Physics::Listeners& Physics::listenersOf(SceneObject* o, const ContactEvent* stay) {
  if (listenerDepth_ == listeners_.size()) listeners_.emplace_back();
  Listeners& list = listeners_[listenerDepth_++];
  for (auto& c : o->components())
    if (stay ? hears(*c, stay->trigger) : c->isBehaviour()) list.push_back(c);
  return list;
}

void Physics::deliver(const ContactEvent& ev) {
  if (!pairCurrent(ev)) return;
  if (ev.kind != EventKind::Exit && (ev.a->obj().isDestroying() || ev.b->obj().isDestroying())) {
    // Destroyed before it was told: no enter now, so no exit later either.
    if (ev.kind == EventKind::Enter) {
      if (Pair* p = findPair(ev.key)) touching_.erase(touching_.begin() + (p - touching_.data()));
      ++pairsVersion_;
    }
    return;
  }
  if (ev.kind == EventKind::Enter) findPair(ev.key)->fresh = false;  // told from now on
  // Hold both for the handlers' sake (an exit's may be gone already: then nobody is told).
  auto holdA = ev.kind == EventKind::Exit ? ev.wa.lock() : nullptr;
  auto holdB = ev.kind == EventKind::Exit ? ev.wb.lock() : nullptr;
  if (ev.kind == EventKind::Exit && (!holdA || !holdB)) return;
  const bool stay = ev.kind == EventKind::Stay;
  const bool listenA = stay ? hearsStay(*ev.a, ev.trigger) : hasBehaviours(ev.a->object());
  const bool listenB = stay ? hearsStay(*ev.b, ev.trigger) : hasBehaviours(ev.b->object());
  if (!listenA && !listenB) return;
  if (!holdA) holdA = ev.a->weakSelf().lock();
  if (!holdB) holdB = ev.b->weakSelf().lock();
  if (listenA) deliverTo(ev.a->object(), *ev.b, ev);
  if (listenB) deliverTo(ev.b->object(), *ev.a, ev);
}

void Physics::deliverTo(SceneObject* o, Collider& other, const ContactEvent& ev) {
  if (!pairCurrent(ev) || !o || o->isDestroying() || !o->activeInHierarchy()) return;
  // A handler may add components to this object, or even free it: walk a copy, hold it.
  const auto holdObject = o->shared_from_this();
  Listeners& list = listenersOf(o, ev.kind == EventKind::Stay ? &ev : nullptr);
  for (auto& c : list) {
    if (!pairCurrent(ev)) break;  // a handler ended this contact (disable, removal)
    if (!c->isActiveAndEnabled() || c->object() != o || o->isDestroying()) continue;
    switch (ev.kind) {
      case EventKind::Enter: ev.trigger ? c->onTriggerEnter(other) : c->onCollisionEnter(other); break;
      case EventKind::Stay: ev.trigger ? c->onTriggerStay(other) : c->onCollisionStay(other); break;
      case EventKind::Exit: ev.trigger ? c->onTriggerExit(other) : c->onCollisionExit(other); break;
    }
  }
  doneWithListeners();
}

void Physics::removePairsOf(Collider& c, int index, int movedFrom) {
  // The entry that was last now stands at `index` (the freed place): its pairs follow it.
  std::vector<ContactEvent> exits;
  size_t kept = 0;
  for (size_t r = 0; r < touching_.size(); ++r) {
    Pair st = touching_[r];
    if (st.a == &c || st.b == &c) {
      // A pair whose enter has not been told yet gets no exit either.
      if (!st.fresh)
        exits.push_back(ContactEvent{EventKind::Exit, st.trigger, st.key, st.a, st.b, st.a->weakSelf(), st.b->weakSelf()});
      ++pairsVersion_;
      continue;
    }
    if (st.ia == movedFrom) st.ia = index;
    if (st.ib == movedFrom) st.ib = index;
    touching_[kept++] = st;
  }
  touching_.resize(kept);
  for (auto& ev : exits) deliver(ev);
}

// ---- the frame ----

void Physics::pointerPass() {
  Input* in = Engine::get().findService<Input>();
  if (!in) return;
  auto tell = [this](SceneObject* o, void (Component::*hook)()) {
    if (!o || o->isDestroying() || !o->activeInHierarchy()) return;
    const auto holdObject = o->shared_from_this();
    for (auto& c : listenersOf(o, nullptr))
      if (c->isActiveAndEnabled() && c->object() == o && !o->isDestroying()) ((*c).*hook)();
    doneWithListeners();
  };
  if (in->pointerDown()) {
    pressed_.reset();
    const PointerRoute* route = Engine::get().findService<PointerRoute>();
    Camera* cam = Camera::main();
    if (!(route && route->uiHasPress()) && cam) {
      const Vec2 px = in->pointerPosition();
      const Vec3 w = cam->screenToWorld(Vec3(px.x, px.y, 0));
      if (Collider* c = topmostAt(w.xy())) {
        pressed_ = ObjectRef(c->object());
        tell(c->object(), &Component::onPointerDown);
      }
    }
  } else if (in->pointerHeld()) {
    tell(pressed_.get(), &Component::onPointerDrag);
  }
  if (in->pointerUp() && pressed_) {
    SceneObject* o = pressed_.get();
    pressed_.reset();
    tell(o, &Component::onPointerUp);
  }
}

void Physics::onPhase(Phase p) {
  if (p != Phase::Physics) return;
  needFieldCheck_ = true;  // fields written directly (not through setters) are picked up here
  if (Engine::get().time().timeScale() > 0) step();
  else syncAll();
  pointerPass();
}

void Physics::onSceneUnloaded() { pressed_.reset(); }

// ---- scene files ----

void registerPhysicsTypes() {
  auto& r = TypeRegistry::instance();
  r.add<Collider>("Collider");
  r.add<BoxCollider2D>("BoxCollider2D");
  r.add<CircleCollider2D>("CircleCollider2D");
  r.add<PolygonCollider2D>("PolygonCollider2D");
  r.add<IKChain>("IKChain");
}

}  // namespace bm
