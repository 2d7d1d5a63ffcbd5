// Fitting menu and pop-up panels to the part of the screen a notch or rounded corners do
// not hide. SafeAreaDetection watches the screen's safe area and announces each change;
// SafeAreaPanel, on a UI panel, stretches the panel over exactly the safe area when it is
// made and at every announced change while it is active.
#pragma once
#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameEvent.h"

namespace game {

class SafeAreaDetection : public bm::Behaviour {
 public:
  using SafeAreaChanged = GameEvent<bm::Rect>;

  static EventToken add_OnSafeAreaChanged(SafeAreaChanged::Handler h) { return OnSafeAreaChanged.subscribe(std::move(h)); }
  static void remove_OnSafeAreaChanged(EventToken& t) { OnSafeAreaChanged.unsubscribe(t); }
  static size_t handlerCount() { return OnSafeAreaChanged.size(); }

  void onCreate() override;
  void onUpdate() override;

 private:
  friend void resetGameStatics();
  static inline SafeAreaChanged OnSafeAreaChanged;
  bm::Rect _safeArea{};
};

class SafeAreaPanel : public bm::Behaviour {
 public:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void RefreshPanel(bm::Rect safeArea);
  bm::Ref<bm::RectTransform> _rectTransform;
  EventToken token_ = 0;
};

}  // namespace game
