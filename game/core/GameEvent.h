// A game event: an ordered list of handlers that a behaviour raises and others subscribe to
// (the touch events of the scene, an item's pick and release, an area's "placed").
//
// Handlers run in the order they subscribed. A subscriber keeps the token it was given and
// hands it back to leave; handing back a token that is not subscribed does nothing. Leaving
// or joining from inside a handler is safe: a handler that left is not called again, even
// later in the same raise, and one that joined waits for the next raise.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace game {

using EventToken = uint64_t;  // 0 is never handed out: "not subscribed"

template <class... Args>
class GameEvent {
 public:
  using Handler = std::function<void(Args...)>;

  EventToken subscribe(Handler h) {
    if (!h) return 0;
    const EventToken t = nextToken_++;
    entries_.push_back({t, std::move(h)});
    return t;
  }

  // Leaves; the token is cleared so that a second call does nothing either.
  void unsubscribe(EventToken& t) {
    if (t == 0) return;
    for (auto& e : entries_)
      if (e.token == t) {
        e.token = 0;
        dirty_ = true;
        break;
      }
    t = 0;
    compactIfIdle();
  }

  void raise(Args... args) {
    ++raising_;
    const size_t n = entries_.size();  // joiners wait for the next raise
    for (size_t i = 0; i < n; ++i) {
      if (entries_[i].token == 0) continue;
      // Copy: the handler may subscribe and grow the list under us.
      Handler h = entries_[i].handler;
      h(args...);
    }
    --raising_;
    compactIfIdle();
  }

  bool empty() const {
    for (auto& e : entries_)
      if (e.token != 0) return false;
    return true;
  }
  size_t size() const {
    size_t n = 0;
    for (auto& e : entries_) n += e.token != 0;
    return n;
  }
  void clear() {
    for (auto& e : entries_) e.token = 0;
    dirty_ = true;
    compactIfIdle();
  }

 private:
  struct Entry {
    EventToken token;
    Handler handler;
  };
  void compactIfIdle() {
    if (raising_ > 0 || !dirty_) return;
    std::erase_if(entries_, [](const Entry& e) { return e.token == 0; });
    dirty_ = false;
  }

  std::vector<Entry> entries_;
  EventToken nextToken_ = 1;
  int raising_ = 0;
  bool dirty_ = false;
};

}  // namespace game
