#include "engine/input/input.h"

#include <algorithm>
#include <memory>

namespace eng {

Input& Input::install(World& w) {
  if (Input* in = of(w)) return *in;
  return w.addSystem(std::make_unique<Input>());
}

Input::Input() {
  // Room for a frame's key changes and pointer samples, so that steady play does not grow the
  // lists.
  events_.reserve(16);
  pendingEvents_.reserve(16);
  pointers_.reserve(16);
  pending_.reserve(16);
}

bool Input::keyDown(std::string_view key) const { return down_.contains(key); }
// A tap shorter than a frame still reads as held for that frame.
bool Input::keyHeld(std::string_view key) const { return held_.contains(key) || keyDown(key); }
bool Input::keyUp(std::string_view key) const { return up_.contains(key); }

void Input::pressKey(const std::string& key) {
  if (!fedHeld_.insert(key)) return;
  pendingEvents_.push_back({key, true});
}

void Input::releaseKey(const std::string& key) {
  if (!fedHeld_.erase(key)) return;
  pendingEvents_.push_back({key, false});
}

void Input::beginFrame(World&) {
  events_.swap(pendingEvents_);
  pendingEvents_.clear();
  down_.clear();
  up_.clear();
  // The events are the changes fed since the last frame, so applying them in order brings the
  // held keys to what was fed, without copying every held key each frame.
  for (const KeyEvent& e : events_) {
    (e.down ? down_ : up_).insert(e.key);
    if (e.down)
      held_.insert(e.key);
    else
      held_.erase(e.key);
  }
  pointers_.swap(pending_);
  pending_.clear();
  wheel_ = pendingWheel_;
  wheelAt_ = pendingWheelAt_;
  pendingWheel_ = 0;
}

}  // namespace eng
