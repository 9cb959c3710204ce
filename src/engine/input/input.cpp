#include "engine/input/input.h"

#include <algorithm>
#include <memory>

namespace eng {

Input& Input::install(World& w) {
  if (Input* in = of(w)) return *in;
  return w.addSystem(std::make_unique<Input>());
}

bool Input::keyDown(std::string_view key) const { return down_.find(key) != down_.end(); }
// A tap shorter than a frame still reads as held for that frame.
bool Input::keyHeld(std::string_view key) const {
  return held_.find(key) != held_.end() || keyDown(key);
}
bool Input::keyUp(std::string_view key) const { return up_.find(key) != up_.end(); }

void Input::pressKey(const std::string& key) {
  if (!fedHeld_.insert(key).second) return;
  pendingEvents_.push_back({key, true});
}

void Input::releaseKey(const std::string& key) {
  if (fedHeld_.erase(key) == 0) return;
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
}

}  // namespace eng
