// Memory for the nodes of the physics service's pair map. Contacts begin and end all the
// time while a child drags things about; taking each node from the heap and giving it back
// would make every such frame allocate. The pool keeps every block it has handed out and
// hands freed ones out again, so once a room has seen its busiest moment it allocates no more.
#pragma once
#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

namespace bm {

class BlockPool {
 public:
  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool() {
    for (void* c : chunks_) ::operator delete(c);
  }

  void* take(std::size_t size) {
    List& l = listFor(size);
    if (!l.head) grow(l);
    Free* f = l.head;
    l.head = f->next;
    return f;
  }
  void give(void* p, std::size_t size) {
    List& l = listFor(size);
    Free* f = static_cast<Free*>(p);
    f->next = l.head;
    l.head = f;
  }

 private:
  struct Free {
    Free* next;
  };
  struct List {
    std::size_t size;
    Free* head;
  };
  static constexpr std::size_t kAlign = alignof(std::max_align_t);
  static constexpr std::size_t kPerChunk = 64;

  List& listFor(std::size_t size) {
    size = (std::max(size, sizeof(Free)) + kAlign - 1) / kAlign * kAlign;
    for (List& l : lists_)
      if (l.size == size) return l;
    lists_.push_back(List{size, nullptr});
    return lists_.back();
  }
  void grow(List& l) {
    char* chunk = static_cast<char*>(::operator new(l.size * kPerChunk));
    chunks_.push_back(chunk);
    for (std::size_t i = kPerChunk; i-- > 0;) {
      Free* f = reinterpret_cast<Free*>(chunk + i * l.size);
      f->next = l.head;
      l.head = f;
    }
  }

  std::vector<List> lists_;
  std::vector<void*> chunks_;
};

// A standard allocator over a BlockPool (single objects; arrays go to the heap).
template <class T>
class PoolAllocator {
 public:
  using value_type = T;
  explicit PoolAllocator(BlockPool* pool) : pool_(pool) {}
  template <class U>
  PoolAllocator(const PoolAllocator<U>& o) : pool_(o.pool()) {}

  T* allocate(std::size_t n) {
    if (n == 1) return static_cast<T*>(pool_->take(sizeof(T)));
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) {
    if (n == 1) pool_->give(p, sizeof(T));
    else ::operator delete(p);
  }
  BlockPool* pool() const { return pool_; }
  template <class U>
  bool operator==(const PoolAllocator<U>& o) const { return pool_ == o.pool(); }
  template <class U>
  bool operator!=(const PoolAllocator<U>& o) const { return pool_ != o.pool(); }

 private:
  BlockPool* pool_;
};

}  // namespace bm
