#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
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

// A key going down or up, in the order fed.
struct KeyEvent {
  std::string key;
  bool down = true;
  bool operator==(const KeyEvent&) const = default;
};

// What the player did this frame, from the window, a recorded stream or a test. Keys by name
// ("space", "left", "right", "up", "down", "a", "d", "s", "w", "escape"). Whatever is fed between
// two frames becomes the next frame's input when it begins.
class Input : public System {
 public:
  Input();
  static Input* of(World& w) { return w.system<Input>(); }
  static Input& install(World& w);
  int order() const override { return -100; }  // before the UI reads pointers

  bool keyDown(std::string_view key) const;  // went down this frame
  // Held at the end of the frame's events, or tapped (down and up) within the frame.
  bool keyHeld(std::string_view key) const;
  bool keyUp(std::string_view key) const;  // went up this frame
  // This frame's key events in the order they were fed (recording replays).
  const std::vector<KeyEvent>& keyEvents() const { return events_; }
  // Movement from keys and the gamepad's left stick, each axis in -1..1.
  Vec2 moveAxis() const { return axis_; }
  const std::vector<PointerSample>& pointers() const { return pointers_; }
  // The mouse wheel's turn this frame, in notches (away from the player is positive), and the
  // screen point the mouse was at.
  float wheel() const { return wheel_; }
  Vec2 wheelAt() const { return wheelAt_; }
  Vec2 screenSize() const { return screen_; }

  // Feeding, before World::frame. Pressing a held key or releasing a free one does nothing.
  void pressKey(const std::string& key);
  void releaseKey(const std::string& key);
  void setAxis(Vec2 a) { axis_ = a; }
  void addPointer(PointerSample s) { pending_.push_back(s); }
  void addWheel(float notches, Vec2 at) {
    pendingWheel_ += notches;
    pendingWheelAt_ = at;
  }
  void setScreenSize(Vec2 s) { screen_ = s; }

  // What has been fed since the current frame began (recording replays).
  const std::vector<KeyEvent>& pendingKeys() const { return pendingEvents_; }
  const std::vector<PointerSample>& pendingPointers() const { return pending_; }

  void beginFrame(World&) override;

 private:
  // Key names in a short list while few are held or change at once, so steady play keeps its
  // storage from frame to frame; past kFew of them they move to a hashed set, since a replay may
  // name any number of keys and a list would make each press cost as much as all of them.
  class KeySet {
   public:
    KeySet() { few_.reserve(kFew); }
    bool contains(std::string_view key) const {
      return many_.empty() ? std::find(few_.begin(), few_.end(), key) != few_.end()
                           : many_.find(key) != many_.end();
    }
    bool insert(std::string_view key) {
      if (contains(key)) return false;
      if (many_.empty() && few_.size() < kFew) {
        few_.emplace_back(key);
        return true;
      }
      for (std::string& k : few_) many_.insert(std::move(k));
      few_.clear();
      many_.emplace(key);
      return true;
    }
    bool erase(std::string_view key) {
      if (!many_.empty()) {
        const auto it = many_.find(key);
        if (it == many_.end()) return false;
        many_.erase(it);
        return true;
      }
      const auto it = std::find(few_.begin(), few_.end(), key);
      if (it == few_.end()) return false;
      *it = std::move(few_.back());
      few_.pop_back();
      return true;
    }
    void clear() {
      few_.clear();
      many_.clear();
    }

   private:
    static constexpr std::size_t kFew = 32;
    struct Hash {
      using is_transparent = void;
      std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<std::string> few_;                                 // while many_ is empty
    std::unordered_set<std::string, Hash, std::equal_to<>> many_;  // past kFew keys
  };
  KeySet held_, down_, up_;  // held_: after the events of this frame
  KeySet fedHeld_;           // held after every event fed so far
  std::vector<KeyEvent> events_, pendingEvents_;
  std::vector<PointerSample> pointers_, pending_;
  Vec2 axis_{0, 0};
  float wheel_ = 0, pendingWheel_ = 0;
  Vec2 wheelAt_{0, 0}, pendingWheelAt_{0, 0};
  Vec2 screen_{1280, 720};
};

}  // namespace eng
