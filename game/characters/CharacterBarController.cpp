// The character panel: set-up, opening and closing with the camera, scrolling, making room
// and taking characters back.
#include "game/characters/CharacterBarController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/CharacterManager.h"
#include "game/core/GameManager.h"
#include "game/core/MainScript.h"
#include "game/core/SoundManager.h"
#include "game/world/CameraController.h"
#include "game/world/ItemMover.h"
#include "game/world/PlacingObjectData.h"

namespace game {

namespace {
// Slides a bar of characters in and out together with the camera, and takes characters back when
// they are dropped on it. onStart measures the bar, collects the standing points and ends with a
// silent closing; after that the panel button chooses between OpenPanel and ClosePanel. Touch
// events scroll the open bar, shift characters aside for one being dragged over it, and dock that
// one on release. The member stop says that the bar is shut or sliding, while
// CameraController::stop and ItemMover::stop are static flags shared with the camera and item
// dragging.
constexpr float kSlide = 0.8f;
// The distance scored for a point that cannot be used, so that a usable one wins. This works only
// while real distances stay below 100 units.
constexpr float kTakenPoint = 100.0f;

bool uiHoldsInput() {
  auto& gm = GameManager::Instance();
  return gm.ForUI || gm.ForMiniGame;
}

CharacterManager* characterOf(bm::SceneObject* o) { return o ? o->getComponent<CharacterManager>() : nullptr; }

void setOwnCollider(bm::SceneObject* o, bool on) {
  if (auto* c = o->getComponent<bm::Collider>()) c->setEnabled(on);
}

void showHands(CharacterManager& c, bool on) {
  for (int h = 0; h < 2; ++h)
    if (auto* o = c.hand(h)) o->setActive(on);
}
}  // namespace

void CharacterBarController::declareFields(bm::Fields<CharacterBarController>& f) {
  f.field("isScrollingOff", &CharacterBarController::isScrollingOff)
      .field("isCharacterPanelOpen", &CharacterBarController::isCharacterPanelOpen)
      .field("isAutoGetStandingPoints", &CharacterBarController::isAutoGetStandingPoints)
      .field("arrayOfStandingPoints", &CharacterBarController::arrayOfStandingPoints)
      .field("CharacterScalingUpFactor", &CharacterBarController::CharacterScalingUpFactor)
      .field("CharacterScalingDownFactor", &CharacterBarController::CharacterScalingDownFactor)
      .field("MakeScalingUpFactor_CharacterScale", &CharacterBarController::MakeScalingUpFactor_CharacterScale)
      .field("characterPanelTransform", &CharacterBarController::characterPanelTransform)
      .field("ButtonYPositionWithHiddenPanel", &CharacterBarController::ButtonYPositionWithHiddenPanel)
      .field("ButtonYPositionWithShowingPanel", &CharacterBarController::ButtonYPositionWithShowingPanel)
      .field("myBarRenderer", &CharacterBarController::myBarRenderer)
      .method("OnTouchEnded", &CharacterBarController::OnTouchEnded)
      .method("PanelButtonFunction", &CharacterBarController::PanelButtonFunction)
      .method("OpenPanel", &CharacterBarController::OpenPanel)
      .method("ClosePanel", &CharacterBarController::ClosePanel)
      .method("CalculatePositionsData", &CharacterBarController::CalculatePositionsData)
      .afterRestore(&CharacterBarController::showKeptState);
}

void CharacterBarController::onCreate() { instance = this; }

void CharacterBarController::onEnable() {
  downToken_ = MainScript::OnMouseDown.subscribe([this](bm::Vec3 p) { OnTouchBegin(p); });
  movedToken_ = MainScript::OnMouseMoved.subscribe([this] { OnTouchMoved(); });
  endedToken_ = MainScript::OnMouseEnded.subscribe([this] { OnTouchEnded(); });
}

void CharacterBarController::onDisable() {
  MainScript::OnMouseDown.unsubscribe(downToken_);
  MainScript::OnMouseMoved.unsubscribe(movedToken_);
  MainScript::OnMouseEnded.unsubscribe(endedToken_);
}

void CharacterBarController::onDestroy() {
  // The listener is added in onStart and removed here rather than in onDisable, because a shut
  // panel's object is inactive and the button must still be able to open it.
  if (auto* b = characterPanelButton.get()) b->removeListener(buttonListener_);
  // The room is going while the panel slides: the camera lock it took goes with it.
  if (stop && (opening_ || CameraController::stop)) CameraController::stop = false;
}

// ---------------------------------------------------------------------------------------------
// Set-up

void CharacterBarController::onStart() {
  // False means that the first closing is still to come: the ClosePanel call at the end of onStart
  // then takes the silent branch and sets this to true, and later closings slide with sound.
  isFirstTime = false;
  myCamera = bm::Camera::main();
  if (!myBarRenderer) myBarRenderer = getComponent<bm::SpriteRenderer>();
  // This moves the object to its resting height, so it must run before CalculatePositionsData
  // records that height. Both must come before ClosePanel, which places the panel from the
  // recorded values.
  SetPanelRelatedSettings();
  CalculatePositionsData();
  if (isAutoGetStandingPoints) {
    arrayOfStandingPoints.clear();
    for (auto* ch : obj().children()) arrayOfStandingPoints.emplace_back(ch);
  }
  for (auto* c : characters()) {
      c->isInCharacterBar = true;
      if (MakeScalingUpFactor_CharacterScale) c->originalScale = {CharacterScalingUpFactor, CharacterScalingUpFactor, 1};
    }
  for (auto* sr : obj().getComponentsInChildren<bm::SpriteRenderer>(true)) sr->sortingLayerName = "Character_Layer";
  if (characterPanelTransform)
    if ((characterPanelButton = characterPanelTransform->getComponent<bm::Button>()))
      buttonListener_ = characterPanelButton->addListener([this] { PanelButtonFunction(); });
  for (auto* area : obj().getComponentsInChildren<PlacingObjectData>(true)) {
    bm::Collider* c = area->myCollider2D ? area->myCollider2D.get() : area->getComponent<bm::Collider>();
    if (c) c->setEnabled(false);
  }
  ClosePanel();
}

// The list is rebuilt from the points' children on each call, so a character that has been moved
// to another parent is left alone by the next opening or closing. Children without a
// CharacterManager are skipped.
std::vector<CharacterManager*> CharacterBarController::characters() const {
  // Every character on a point: a full panel can hold two on its first point.
  std::vector<CharacterManager*> out;
  for (auto& p : arrayOfStandingPoints)
    if (p)
      for (auto* ch : p->children())
        if (auto* c = characterOf(ch)) out.push_back(c);
  return out;
}

// Gives the first child only, and null for an index past the end, a lost point or an empty one,
// which lets makeRoom skip such points.
bm::SceneObject* CharacterBarController::occupant(size_t i) const {
  bm::SceneObject* p = i < arrayOfStandingPoints.size() ? arrayOfStandingPoints[i].get() : nullptr;
  return p && p->childCount() > 0 ? p->child(0) : nullptr;
}

void CharacterBarController::SetPanelRelatedSettings() {
  auto* bar = myBarRenderer.get();
  auto* cam = myCamera.get();
  if (!bar || !cam) return;
  // The second pass runs only when scrolling is off: the first one resizes the bar and clears the
  // flag, then the second measures the new size and leaves at the break.
  for (int pass = 0; pass < 2; ++pass) {
    bm::Bounds b = bar->bounds();
    panelHeight = b.size().y;
    bm::Vec3 p = obj().position();
    // Hangs the bar just below the play area: with the camera at y 0, maxHeightFromCenter 5 and a
    // height of 2, the centre goes to -6 and, for a centred sprite, the top edge to -5.
    obj().setPosition({p.x, cam->obj().position().y - MainScript::maxHeightFromCenter - panelHeight * 0.5f, p.z});
    const float sw = static_cast<float>(bm::screen().width());
    const float sh = static_cast<float>(bm::screen().height());
    const float halfViewWidth = sh > 0 ? cam->orthographicSize * sw / sh : 0.0f;
    const float w = b.size().x;
    const float x0 = obj().localPosition().x;
    // The limits keep the bar's ends from coming into view. With a half view of 10, a bar 30 wide
    // and x0 at 0, they are 10 - 15 = -5 and 15 - 10 = 5.
    minimum_CameraX = halfViewWidth + (x0 - w * 0.5f);
    maximum_CameraX = x0 + w * 0.5f - halfViewWidth;
    if (!isScrollingOff) break;
    isScrollingOff = false;
    // The drawn size is in the sprite's own units; the bounds are in the world's.
    const bm::Vec3 ls = obj().lossyScale();
    const float sx = ls.x != 0 ? ls.x : 1.0f, sy = ls.y != 0 ? ls.y : 1.0f;
    bar->drawMode = bm::SpriteRenderer::DrawMode::Sliced;
    // Makes the bar as wide as the view when x0 is 0: with a half view of 10 and a width of 15 the
    // minimum is 2.5, so the new width is 15 + 5 = 20. Measured again, both limits become 0 and
    // the bar cannot scroll.
    bar->size = {(w + 2 * minimum_CameraX) / sx, b.size().y / sy};
  }
}

// Both slides start or end at these heights, so they have to be taken while the panel is shut and
// the camera is at rest; taken with the panel open, they would shift the resting place.
void CharacterBarController::CalculatePositionsData() {
  myCamera = bm::Camera::main();
  originalPositionY = obj().localPosition().y;
  if (auto* cam = myCamera.get()) cameraInitPositionY = cam->obj().position().y;
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void CharacterBarController::tweenButtonY(float to) {
  bm::SceneObject* b = characterPanelTransform.get();
  auto* rt = b ? b->getComponent<bm::RectTransform>() : nullptr;
  if (!rt) return;
  bm::Ref<bm::RectTransform> ref(rt);
  // The slide starts from the button's present height, not from an assumed end position. The
  // callback goes through a handle because the rect may be gone before the slide ends.
  bm::tweens().value(b, rt->anchoredPosition.y, to, kSlide, [ref](float y) {
    if (auto* r = ref.get()) r->anchoredPosition.y = y;
  });
}

void CharacterBarController::ScaleUpCharacter() {
  for (auto* c : characters()) {
    bm::tweens().scale(c->object(), {CharacterScalingUpFactor, CharacterScalingUpFactor, CharacterScalingUpFactor}, kSlide);
    if (auto* own = c->getComponent<PlacingObjectData>()) own->setEnabled(true);
    showHands(*c, true);
  }
}

void CharacterBarController::ScaleDownCharacter() {
  for (auto* c : characters()) {
    bm::tweens().scale(c->object(), {CharacterScalingDownFactor, CharacterScalingDownFactor, CharacterScalingDownFactor},
                       kSlide);
    if (auto* own = c->getComponent<PlacingObjectData>()) own->setEnabled(false);
    showHands(*c, false);
  }
}

void CharacterBarController::OpenPanel() {
  if (auto* s = SoundManager::instance.get()) playEffect(s->CharacterScreenInSound);
  if (auto* b = characterPanelButton.get()) b->interactable = false;
  CameraController::stop = true;
  opening_ = true;
  // A finished closing leaves the object inactive, so it is woken before its characters and its
  // own position are animated.
  obj().setActive(true);
  ScaleUpCharacter();
  tweenButtonY(ButtonYPositionWithShowingPanel);
  bm::tweens().moveLocalY(&obj(), originalPositionY + panelHeight, kSlide);
  bm::SceneObject* cam = myCamera ? myCamera->object() : nullptr;
  auto opened = [this] {
    CameraController::stop = false;
    stop = false;
    opening_ = false;
    if (auto* b = characterPanelButton.get()) b->interactable = true;
    isCharacterPanelOpen = true;
    for (auto* c : characters()) {
      c->isAllowToDrag = true;
      setOwnCollider(c->object(), true);
    }
  };
  // Whatever unlocks the panel waits for the end of the slide: dragging, colliders, the button and
  // the stop flag. Without a camera, a delayed call of the same length on the panel stands in for
  // the tween.
  if (cam)
    bm::tweens().moveY(cam, cameraInitPositionY - panelHeight, kSlide).onComplete(opened);
  else
    bm::tweens().delayedCall(&obj(), kSlide, opened);
}

void CharacterBarController::ClosePanel() {
  if (isFirstTime) {
    if (auto* s = SoundManager::instance.get()) playEffect(s->CharacterScreenOutSound);
  } else {
    isFirstTime = true;
    closeAtOnce();
    return;
  }
  if (auto* b = characterPanelButton.get()) b->interactable = false;
  CameraController::stop = true;
  // The flag goes up at the start of a closing and comes down only at the end of an opening, so
  // the touch handlers neither scroll nor make room during either slide.
  stop = true;
  opening_ = false;
  for (auto* c : characters()) {
    c->isAllowToDrag = false;
    setOwnCollider(c->object(), false);
  }
  ScaleDownCharacter();
  tweenButtonY(ButtonYPositionWithHiddenPanel);
  bm::tweens().moveLocalY(&obj(), originalPositionY, kSlide);
  // The camera's tween ends the closing: the panel object (this one's owner) is about to go
  // inactive, so the camera carries the completion.
  bm::SceneObject* cam = myCamera ? myCamera->object() : nullptr;
  bm::Ref<CharacterBarController> self(this);
  auto closed = [self] {
    // The camera lock is static and outlives this object, so it is released before the check that
    // the panel still exists; otherwise losing the panel during the slide would leave the camera
    // locked.
    CameraController::stop = false;
    auto* me = self.get();
    if (!me) return;
    me->obj().setActive(false);
    if (auto* b = me->characterPanelButton.get()) b->interactable = true;
    me->isCharacterPanelOpen = false;
  };
  // With no camera there is no tween to carry the completion, so the panel is shut within this
  // call.
  if (cam)
    bm::tweens().moveY(cam, cameraInitPositionY, kSlide).onComplete(closed);
  else
    closed();
}

void CharacterBarController::showKeptState() {
  // The panel starts shut: whoever the room put back on its points waits there small and still,
  // whatever the record caught of an open panel.
  if (stop && !opening_) closeAtOnce();
}

// The room starts with the panel shut: it already stands where a closed panel stands and the
// camera where it looks, so the first closing happens at once and silently, and the child can
// pan and play from the first frame instead of waiting for a slide nobody sees.
void CharacterBarController::closeAtOnce() {
  stop = true;
  opening_ = false;
  for (auto* c : characters()) putAway(*c);
  if (bm::SceneObject* b = characterPanelTransform.get())
    if (auto* rt = b->getComponent<bm::RectTransform>()) rt->anchoredPosition.y = ButtonYPositionWithHiddenPanel;
  bm::Vec3 lp = obj().localPosition();
  lp.y = originalPositionY;
  obj().setLocalPosition(lp);
  if (auto* cam = myCamera.get()) {
    bm::Vec3 cp = cam->obj().position();
    cp.y = cameraInitPositionY;
    cam->obj().setPosition(cp);
  }
  if (auto* b = characterPanelButton.get()) b->interactable = true;
  isCharacterPanelOpen = false;
  obj().setActive(false);
}

void CharacterBarController::putAway(CharacterManager& c) const {
  c.isAllowToDrag = false;
  setOwnCollider(c.object(), false);
  c.obj().setLocalScale({CharacterScalingDownFactor, CharacterScalingDownFactor, CharacterScalingDownFactor});
  if (auto* own = c.getComponent<PlacingObjectData>()) own->setEnabled(false);
  showHands(c, false);
}

void CharacterBarController::PanelButtonFunction() {
  if (uiHoldsInput()) return;
  // Ends the touch before the panel moves, so a character held over the bar is docked first and
  // then opened or closed with the others. It must also come first because it clears the camera
  // lock that both slides set.
  if (ItemMover::selectedItem) OnTouchEnded();
  if (stop)
    OpenPanel();
  else
    ClosePanel();
}

// ---------------------------------------------------------------------------------------------
// Touches

bool CharacterBarController::insidePanel(bm::Vec3 p) const {
  auto* bar = myBarRenderer.get();
  return bar && bar->bounds().contains2D(p.xy());
}

void CharacterBarController::OnTouchBegin(bm::Vec3 screenPos) {
  auto* cam = myCamera.get();
  if (!cam) return;
  location = cam->screenToWorld(screenPos);
  location.z = 0;
  if (stop || !insidePanel(location) || uiHoldsInput()) return;
  CameraController::stop = true;
  const bm::Vec2 p = bm::input().pointerPosition();
  // Kept in screen coordinates, not world ones, so that OnTouchMoved can convert it with the
  // camera as it stands at that moment.
  TouchStartingPosition = {p.x, p.y, 0};
  PanelStartingPostion = obj().localPosition();
  onTouchMove = true;
}

void CharacterBarController::OnTouchMoved() {
  if (stop || !onTouchMove) return;
  auto* cam = myCamera.get();
  if (!cam) return;
  const bm::Vec2 p = bm::input().pointerPosition();
  location = cam->screenToWorld({p.x, p.y, 0});
  location.z = 0;
  if (bm::SceneObject* held = ItemMover::selectedItem.get()) {
    // While something is held the bar does not scroll: a character over it makes the others step
    // aside, and any other item is ignored.
    if (!held->compareTag("Character") || !insidePanel(held->position())) return;
    makeRoom(held);
    return;
  }
  if (!insidePanel(location)) return;
  currentTouchPosition = {p.x, p.y, 0};
  // Both ends of the drag are converted with the same camera state, so only the finger's own
  // travel counts, not a shift of the camera since the touch began.
  const float startX = cam->screenToWorld(TouchStartingPosition).x;
  bm::Vec3 lp = obj().localPosition();
  // The panel follows the finger from where it stood at the touch: starting at 1, with the finger
  // going from world x 2 to 8, it would go to 7, and a maximum of 5 holds it at 5.
  float x = PanelStartingPostion.x + (location.x - startX);
  if (x < minimum_CameraX) x = minimum_CameraX;
  if (x > maximum_CameraX) x = maximum_CameraX;
  lp.x = x;
  obj().setLocalPosition(lp);
}

// Moves the characters between the nearest point and the first free one by one place, which
// empties the nearest. With point 3 free and point 1 nearest, 2 goes to 3 and then 1 to 2; with 0
// free and 2 nearest, 1 goes to 0 and then 2 to 1.
void CharacterBarController::makeRoom(bm::SceneObject* dragged) {
  const int n = static_cast<int>(arrayOfStandingPoints.size());
  const int a = FindTheNearestChildPoint(dragged);
  int f = -1;
  for (int i = 0; i < n; ++i)
    if (standingPoint(i) && standingPoint(i)->childCount() == 0) {
      f = i;
      break;
    }
  // A full bar has nowhere to shift anyone, and a nearest point that is itself the free one needs
  // no shifting.
  if (f == -1 || a == f) return;
  auto shift = [this](int from, int to) {
    bm::SceneObject* c = occupant(static_cast<size_t>(from));
    bm::SceneObject* target = standingPoint(to);
    if (!c || !target) return;
    c->setParent(target);
    bm::tweens().moveLocalX(c, 0, 0.25f);
  };
  // From the free point back towards the nearest one, so no point ever holds two.
  if (a < f)
    for (int p = f - 1; p >= a; --p) shift(p, p + 1);
  else
    for (int p = f + 1; p <= a; ++p) shift(p, p - 1);
}

void CharacterBarController::OnTouchEnded() {
  onTouchMove = false;
  if (uiHoldsInput()) return;
  CameraController::stop = false;
  bm::SceneObject* held = ItemMover::selectedItem.get();
  if (!held || !held->compareTag("Character") || !insidePanel(held->position())) return;
  auto* c = characterOf(held);
  if (!c || arrayOfStandingPoints.empty()) return;

  ItemMover::selectedItem.reset();
  const int i = FindTheNearestChild_WithoutParent(held);
  for (auto* sr : held->getComponentsInChildren<bm::SpriteRenderer>(true)) sr->sortingLayerName = "Character_Layer";
  held->setParent(nullptr);
  held->setParent(standingPoint(i));
  held->setLocalPosition({0, 0, 0});
  held->setLocalScale({CharacterScalingUpFactor, CharacterScalingUpFactor, 1});
  c->isInCharacterBar = true;
  if (auto* an = held->getComponent<bm::Animator>())
    if (!an->clips.empty() && an->clips.front()) an->play(an->clips.front()->name);
  c->StopLoopSound();

  for (int h = 0; h < 2; ++h) {
    if (bm::SceneObject* item = c->heldItem(h))
      if (auto* it = item->getComponent<Interactable>()) {
        it->StopLoopSound();
        it->ResetMe();
      }
    if (auto* handObj = c->hand(h))
      if (auto* box = handObj->getComponent<bm::BoxCollider2D>()) box->setEnabled(false);
  }
  if (auto* own = c->getComponent<PlacingObjectData>()) own->setEnabled(false);
  // Anything still lying on the character's own places goes home too.
  std::vector<bm::Ref<Interactable>> lying;
  for (auto* area : held->getComponentsInChildren<PlacingObjectData>(true))
    for (auto& pt : area->arrayOfPoints)
      if (pt && pt->childCount() > 0)
        if (auto* it = pt->child(0)->getComponent<Interactable>()) lying.emplace_back(it);
  for (auto& r : lying)
    if (auto* it = r.get()) it->ResetMe();
  // Let go over the panel while it slides shut: it goes away with the others instead of
  // staying big and ready to be taken in a panel nobody can reach.
  if (stop && !opening_)
    putAway(*c);
  else
    setOwnCollider(held, true);
  c->showFace(c->Smile);
  ItemMover::stop = false;
}

// Occupied points count too, since makeRoom wants the place the character is heading for, taken or
// not. An empty list gives 0, which is not a valid index, so callers must allow for that.
int CharacterBarController::FindTheNearestChildPoint(const bm::SceneObject* t) const {
  int result = 0;
  float best = 0;
  for (size_t i = 0; i < arrayOfStandingPoints.size(); ++i) {
    bm::SceneObject* p = arrayOfStandingPoints[i].get();
    const float d = p ? bm::Vec3::distance(t->position(), p->position()) : kTakenPoint;
    if (i == 0 || d < best) {
      best = d;
      result = static_cast<int>(i);
    }
  }
  return result;
}

// Only childless points score their real distance. With distances 1, 3 and 2 and the first point
// occupied, the scores are 100, 3 and 2, and index 2 wins. If none is free, all score 100 and the
// strict comparison keeps index 0, so the character joins whoever stands on the first point.
int CharacterBarController::FindTheNearestChild_WithoutParent(const bm::SceneObject* t) const {
  int result = 0;
  float best = 0;
  for (size_t i = 0; i < arrayOfStandingPoints.size(); ++i) {
    bm::SceneObject* p = arrayOfStandingPoints[i].get();
    const float d = p && p->childCount() == 0 && t ? bm::Vec3::distance(t->position(), p->position()) : kTakenPoint;
    if (i == 0 || d < best) {
      best = d;
      result = static_cast<int>(i);
    }
  }
  return result;
}

}  // namespace game
