#include "engine/input/input.h"

#include <algorithm>
#include <memory>

namespace eng {

Input& Input::install(World& w) {
  if (Input* in = of(w)) return *in;
  return w.addSystem(std::make_unique<Input>());
}

bool Input::has(const std::vector<std::string>& v, std::string_view key) {
  return std::find(v.begin(), v.end(), key) != v.end();
}

bool Input::keyDown(std::string_view key) const { return has(down_, key); }
bool Input::keyHeld(std::string_view key) const { return has(held_, key); }
bool Input::keyUp(std::string_view key) const { return has(up_, key); }

void Input::pressKey(const std::string& key) {
  if (has(fedHeld_, key)) return;
  fedHeld_.push_back(key);
  pendingEvents_.push_back({key, true});
}

void Input::releaseKey(const std::string& key) {
  auto it = std::find(fedHeld_.begin(), fedHeld_.end(), key);
  if (it == fedHeld_.end()) return;
  fedHeld_.erase(it);
  pendingEvents_.push_back({key, false});
}

void Input::beginFrame(World&) {
  events_.swap(pendingEvents_);
  pendingEvents_.clear();
  down_.clear();
  up_.clear();
  for (const KeyEvent& e : events_) {
    auto& list = e.down ? down_ : up_;
    if (!has(list, e.key)) list.push_back(e.key);
  }
  held_ = fedHeld_;
  // A tap shorter than a frame still reads as held for that frame.
  for (const std::string& k : down_)
    if (!has(held_, k)) held_.push_back(k);
  pointers_.swap(pending_);
  pending_.clear();
}

}  // namespace eng
