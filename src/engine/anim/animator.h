#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/render/sprite.h"

namespace eng {

// A state of an animation: sprite frames played over `length` seconds.
class AnimState {
 public:
  std::string name;
  float length = 1;
  bool loop = true;
  std::vector<SpriteRef> frames;
  // Each transition leaves for `to` when every listed bool parameter has its value
  // (after the state has played through when exitAtEnd).
  struct Transition {
    std::string to;
    std::vector<std::pair<std::string, bool>> when;
    bool exitAtEnd = false;
  };
  std::vector<Transition> transitions;
  // The frame shown `t` seconds into the state (held on the last one once a one-shot ends).
  SpriteRef frameAt(float t) const;
};

// States and transitions from a JSON file under content/ (see docs/content-format.md).
class AnimController : public Asset {
 public:
  static constexpr const char* kAssetKind = "animation";
  std::vector<AnimState> states;  // the first is the entry state
  std::vector<std::string> parameters;
  const AnimState* state(const std::string& name) const;
  bool hasParameter(const std::string& name) const;
};
using AnimControllerRef = std::shared_ptr<const AnimController>;

// Reads a controller file (full path); null with `error` ("JSON-POINTER: message") on failure.
std::shared_ptr<Asset> loadAnimController(const std::string& fullPath, std::string& error);
// Registers the Animator type and the controller loader.
void registerAnimTypes();

// Drives a SpriteRenderer or Image on its object through the controller's states. Components
// on the object get onStateEntered when a state begins: the entry state at the first frame
// after each enable, later states as their transitions fire. Bool parameters start false and
// keep their values across disable and enable.
class Animator final : public Component {
 public:
  static constexpr const char* kTypeName = "Animator";
  static constexpr bool kReusable = true;
  static void describe(TypeBuilder<Animator>& t);
  AnimControllerRef controller;
  float speed = 1;

  void setBool(const std::string& name, bool v);
  bool getBool(const std::string& name) const;
  const AnimState* current() const { return current_; }
  float stateTime() const { return time_; }

  void onEnable() override;
  void onFrame() override;
  void reserveRoom() override;

 private:
  void enter(const AnimState* s);
  void announce();  // onStateEntered to the object's components
  void showFrame();
  bool known(const std::string& name) const;
  void reportUnknown(const std::string& name) const;
  std::vector<std::pair<std::string, bool>> params_;  // values set so far; unset ones are false
  const AnimState* current_ = nullptr;
  float time_ = 0;
  bool announcePending_ = false;
  AnimControllerRef running_;  // keeps current_'s controller alive if `controller` is swapped
  mutable std::vector<std::string> reported_;  // unknown names already logged
};

}  // namespace eng
