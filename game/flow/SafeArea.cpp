// Safe-area watching and panel fitting.
#include "game/flow/SafeArea.h"

namespace game {

// Compares the screen's safe area with the last one seen in each update and raises an event when
// it differs. Panels subscribe when enabled and turn the area into anchors; a detection object has
// to be running for changes to reach them.
void SafeAreaDetection::onCreate() { _safeArea = bm::screen().safeArea(); }

void SafeAreaDetection::onUpdate() {
  const bm::Rect now = bm::screen().safeArea();
  if (now == _safeArea) return;
  _safeArea = now;
  if (!OnSafeAreaChanged.empty()) OnSafeAreaChanged.raise(now);
}

void SafeAreaPanel::onCreate() {
  _rectTransform = bm::Ref<bm::RectTransform>(getComponent<bm::RectTransform>());
  // Comes after the lookup above, since RefreshPanel returns at once without a rectangle.
  RefreshPanel(bm::screen().safeArea());
}

void SafeAreaPanel::onEnable() {
  if (token_) return;
  bm::Ref<SafeAreaPanel> self(this);
  token_ = SafeAreaDetection::add_OnSafeAreaChanged([self](bm::Rect r) {
    if (auto* p = self.get()) p->RefreshPanel(r);
  });
}

void SafeAreaPanel::onDisable() { SafeAreaDetection::remove_OnSafeAreaChanged(token_); }

void SafeAreaPanel::RefreshPanel(bm::Rect safeArea) {
  auto* rt = _rectTransform.get();
  if (!rt) return;
  const float w = static_cast<float>(bm::screen().width());
  const float h = static_cast<float>(bm::screen().height());
  // Pixels become fractions of the screen: on a width of 2000, an area at x 100 and 1800 wide
  // gives anchors 0.05 and 0.95.
  rt->anchorMin = {safeArea.x / w, safeArea.y / h};
  rt->anchorMax = {(safeArea.x + safeArea.w) / w, (safeArea.y + safeArea.h) / h};
}

}  // namespace game
