#pragma once
// Timed routines: coroutines owned by a component that wait in game time.
#if __has_include(<coroutine>)
#include <coroutine>
namespace eng::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace eng::coro
#else
// The web toolchain's library still keeps coroutines under std::experimental.
#include <experimental/coroutine>
namespace eng::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace eng::coro
#endif
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/block_pool.h"

namespace eng {

class Component;

class Routine {
 public:
  struct promise_type {
    Component* owner = nullptr;
    std::uint64_t id = 0;
    // A routine's frame: started again and again in play, so from blocks kept for reuse.
    static void* operator new(std::size_t size) { return blocks::take(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      blocks::give(frame, size);
    }
    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

// co_await wait(seconds): resumes once that much game time has passed.
struct Wait {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
inline Wait wait(float seconds) { return Wait{seconds}; }

}  // namespace eng
