#pragma once
// Handles to scene objects and components: they read as empty once the target is destroyed.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/block_pool.h"

namespace eng {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { reset(p); }
  template <class U>
  Ref(const Ref<U>& o) : token_(o.token()), ptr_(o.raw()) {}

  void reset(T* p = nullptr) {
    ptr_ = p;
    token_ = p ? p->lifeToken() : std::weak_ptr<const void>{};
  }
  T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  // Component U of the target scene object; null when the handle is empty, so a chain of
  // bindings reads as one call.
  template <class U>
  U* find() const {
    T* p = get();
    return p ? p->template find<U>() : nullptr;
  }

  const std::weak_ptr<const void>& token() const { return token_; }
  T* raw() const { return ptr_; }

 private:
  std::weak_ptr<const void> token_;
  T* ptr_ = nullptr;
};

// Gives a type the life token that Ref<T> watches; the token dies with the object.
class Lifetime {
 public:
  Lifetime() : token_(makeToken()) {}
  Lifetime(const Lifetime&) : Lifetime() {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  std::weak_ptr<const void> lifeToken() const { return token_; }
  // Ends every handle early (used when an object is destroyed but its memory lives on a moment).
  void expireHandles() { token_.reset(); }
  // A new token for an object taken up again: handles to its earlier life stay empty.
  void renewHandles() { token_ = makeToken(); }
  // Leaves at least `n` tokens' blocks free on this thread for later renewals: an old token's
  // block comes back only once the last handle to it is gone.
  static void spareTokens(std::size_t n) {
    std::vector<std::shared_ptr<char>> made;
    made.reserve(n);
    while (made.size() < n) made.push_back(makeToken());
  }

 private:
  static std::shared_ptr<char> makeToken() {
    return std::allocate_shared<char>(blocks::Allocator<char>{}, 0);
  }
  std::shared_ptr<char> token_;
};

}  // namespace eng
