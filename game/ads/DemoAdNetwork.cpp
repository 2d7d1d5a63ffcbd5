// The demonstration adverts: made from the ad_* templates, kept across scene loads while on
// screen, and gone when hidden, closed or destroyed.
#include "game/ads/DemoAdNetwork.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {

// Anchors of a banner's rectangle for its screen position; the adaptive size spans the width.
void place(bm::SceneObject* root, const AdRequest& request) {
  bm::SceneObject* body = root->findChild("Card");
  auto* rt = body ? body->getComponent<bm::RectTransform>() : nullptr;
  if (!rt) return;
  const AdPosition p = request.position;
  float x = 0.5f, y = 1;
  switch (p) {
    case AdPosition::Top: x = 0.5f, y = 1; break;
    case AdPosition::Bottom: x = 0.5f, y = 0; break;
    case AdPosition::TopLeft: x = 0, y = 1; break;
    case AdPosition::TopRight: x = 1, y = 1; break;
    case AdPosition::BottomLeft: x = 0, y = 0; break;
    case AdPosition::BottomRight: x = 1, y = 0; break;
    case AdPosition::Center: x = 0.5f, y = 0.5f; break;
  }
  rt->anchorMin = rt->anchorMax = rt->pivot = {x, y};
  rt->anchoredPosition = {0, 0};
  if (request.size == AdBannerSize::Adaptive) {
    rt->anchorMin.x = 0;
    rt->anchorMax.x = 1;
    rt->sizeDelta.x = 0;
  }
}

}  // namespace

DemoAdNetwork::~DemoAdNetwork() {
  // A network swapped out (a new run, a test) takes its adverts with it, and the time back.
  // Once the world itself is gone the handles read empty and nothing is touched.
  bool cardAlive = false;
  for (auto& [h, ref] : shown_) {
    if (!ref) continue;
    cardAlive = cardAlive || h == cardHandle_;
    ref->world().destroy(ref.get());
  }
  if (cardAlive) bm::gameTime().setTimeScale(savedTimeScale_);
}

bm::SceneObject* DemoAdNetwork::openCard() const {
  auto it = shown_.find(cardHandle_);
  return it == shown_.end() ? nullptr : it->second.get();
}

void DemoAdNetwork::onInitialise(const AdNetworkSetup&) { finishInitialise(true, kLoadSeconds); }

void DemoAdNetwork::onLoad(AdHandle h, const AdRequest&) { loadedAfter(h, kLoadSeconds); }

void DemoAdNetwork::onBannerVisible(AdHandle h, const AdRequest& request, bool onScreen) {
  if (!onScreen) {
    dropObject(h);
    return;
  }
  if (shown_.count(h) && shown_[h]) return;
  const bool box = request.format == AdFormat::MediumRectangle;
  const char* tpl = box ? "ad_box" : (look_ == Look::Primary ? "ad_banner" : "ad_banner_secondary");
  bm::SceneObject* o = bm::scenes().instantiate(tpl);
  if (!o) {
    bm::logWarning(std::string("demo adverts: no template ") + tpl);
    return;
  }
  bm::world().keepAcrossLoads(o);
  place(o, request);
  shown_[h] = o;
}

void DemoAdNetwork::onShow(AdHandle h, const AdRequest& request) {
  const bool rewarded = request.format == AdFormat::Rewarded;
  const char* tpl = look_ == Look::Primary ? "ad_card" : "ad_card_secondary";
  bm::SceneObject* o = bm::scenes().instantiate(tpl);
  if (!o) {
    // Nothing to draw: the advert opens and closes at once rather than hold the game.
    bm::logWarning(std::string("demo adverts: no template ") + tpl);
    openedAfter(h);
    closedAfter(h);
    return;
  }
  bm::world().keepAcrossLoads(o);
  shown_[h] = o;
  if (cardHandle_ == 0) savedTimeScale_ = bm::gameTime().timeScale();
  cardHandle_ = h;
  cardOpenedAt_ = clock();
  bm::gameTime().setTimeScale(0);
  openedAfter(h);
  bm::SceneObject* close = o->findChild(kCloseButton);
  if (close) {
    close->setActive(false);
    if (auto* b = close->getComponent<bm::Button>()) {
      b->addListener([this, h, rewarded] {
        // Watched to the end (the button only comes after the wait): the reward is earned.
        if (rewarded) rewardedAfter(h);
        closeCard(h);
      });
    }
  }
  // The close button comes after the wait, on the network's own clock (real time).
  bm::ObjectRef ref(o);
  later(h, kCloseButtonAfter, [ref] {
    if (!ref) return;
    if (auto* c = ref->findChild(kCloseButton)) c->setActive(true);
    if (auto* t = ref->findChild(kTimer)) t->setActive(false);
  });
  if (!close) later(h, kCloseButtonAfter, [this, h] { closeCard(h); });
}

void DemoAdNetwork::closeCard(AdHandle h) {
  dropObject(h);
  closedAfter(h);
}

void DemoAdNetwork::dropObject(AdHandle h) {
  auto it = shown_.find(h);
  if (it == shown_.end()) return;
  if (it->second) it->second->world().destroy(it->second.get());
  shown_.erase(it);
  if (h == cardHandle_) {
    cardHandle_ = 0;
    bm::gameTime().setTimeScale(savedTimeScale_);
  }
}

void DemoAdNetwork::onDestroy(AdHandle h) { dropObject(h); }

void DemoAdNetwork::onClock(double now) {
  bm::SceneObject* card = openCard();
  // The back key closes a card once it may be closed, as it does a phone's full-screen advert.
  if (card && bm::input().backPressed()) {
    bm::SceneObject* close = card->findChild(kCloseButton);
    auto* b = close && close->activeInHierarchy() ? close->getComponent<bm::Button>() : nullptr;
    if (b) {
      b->click();
      return;
    }
  }
  bm::SceneObject* timer = card ? card->findChild(kTimer) : nullptr;
  auto* image = timer ? timer->getComponent<bm::Image>() : nullptr;
  if (!image) return;
  const double left = 1.0 - (now - cardOpenedAt_) / kCloseButtonAfter;
  image->fillAmount = static_cast<float>(left < 0 ? 0 : left);
}

}  // namespace game
