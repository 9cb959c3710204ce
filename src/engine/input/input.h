#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace eng {

// One pointer happening of a frame.
struct PointerSample {
  enum Kind { Down, Move, Up } kind = Down;
  int id = 0;
  Vec2 position;  // screen pixels, origin bottom-left
};

// What the player did this frame, from the window, a recorded stream or a test. Keys by name
// ("space", "left", "right", "up", "down", "a", "d", "s", "escape").
class Input : public System {
 public:
  static Input* of(World& w) { return w.system<Input>(); }
  static Input& install(World& w);
  int order() const override { return -100; }  // before the UI reads pointers

  bool keyDown(std::string_view key) const;  // went down this frame
  bool keyHeld(std::string_view key) const;
  bool keyUp(std::string_view key) const;    // went up this frame
  // Movement from keys and the gamepad's left stick, each axis in -1..1.
  Vec2 moveAxis() const { return axis_; }
  const std::vector<PointerSample>& pointers() const { return pointers_; }
  Vec2 screenSize() const { return screen_; }

  // Feeding, before World::frame.
  void pressKey(const std::string& key);
  void releaseKey(const std::string& key);
  void setAxis(Vec2 a) { axis_ = a; }
  void addPointer(PointerSample s) { pending_.push_back(s); }
  void setScreenSize(Vec2 s) { screen_ = s; }

  void beginFrame(World&) override;

 private:
  std::vector<std::string> held_, down_, up_, pendingDown_, pendingUp_;
  std::vector<PointerSample> pointers_, pending_;
  Vec2 axis_{0, 0};
  Vec2 screen_{1280, 720};
};

}  // namespace eng
