#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/widgets.h"

namespace eng {

bool Animator::known(const std::string& name) const {
  return controller && controller->hasParameter(name);
}

void Animator::reportUnknown(const std::string& name) const {
  if (std::find(reported_.begin(), reported_.end(), name) != reported_.end()) return;
  reported_.push_back(name);
  log::error("Animator on " + object().path() + ": no parameter named \"" + name + "\"" +
             (controller ? " in " + controller->path : " (no controller)"));
}

void Animator::setBool(const std::string& name, bool v) {
  if (!known(name)) return reportUnknown(name);
  for (auto& p : params_)
    if (p.first == name) {
      p.second = v;
      return;
    }
  params_.emplace_back(name, v);
}

bool Animator::getBool(const std::string& name) const {
  if (!known(name)) {
    reportUnknown(name);
    return false;
  }
  for (auto& p : params_)
    if (p.first == name) return p.second;
  return false;
}

void Animator::reserveRoom() {
  // A value for each of the controller's parameters, so that setting one does not allocate.
  if (controller) params_.reserve(controller->parameters.size());
}

void Animator::onEnable() {
  reserveRoom();
  running_ = controller;
  current_ = controller && !controller->states.empty() ? &controller->states.front() : nullptr;
  time_ = 0;
  announcePending_ = current_ != nullptr;
  showFrame();
}

void Animator::enter(const AnimState* s) {
  current_ = s;
  time_ = 0;
  announce();
}

void Animator::announce() {
  if (!current_) return;
  // A hook may swap the controller or enter another state: every hook is told of the state
  // that began, kept alive by holding its controller. (Destroying the object is deferred.)
  const AnimControllerRef keep = running_;
  const AnimState& entered = *current_;
  SceneObject& o = object();
  for (std::size_t i = 0; i < o.components().size(); ++i) {
    Component* c = o.components()[i].get();
    if (!(c->type().hooks & kHookStateEntered) || !c->isActiveAndEnabled()) continue;
    c->onStateEntered(entered);
  }
}

void Animator::showFrame() {
  if (!current_) return;
  SpriteRef frame = current_->frameAt(time_);
  if (!frame) return;
  if (auto* sr = object().find<SpriteRenderer>()) {
    if (sr->sprite != frame) sr->sprite = frame;
  } else if (auto* img = object().find<Image>()) {
    if (img->sprite != frame) img->sprite = frame;
  }
}

void Animator::onFrame() {
  if (controller != running_) onEnable();  // the controller was set or swapped while enabled
  if (!current_) return;
  if (announcePending_) {
    announcePending_ = false;
    announce();
    if (!isActiveAndEnabled() || !current_) return;
  }
  time_ += world().time().deltaTime() * speed;
  for (const AnimState::Transition& t : current_->transitions) {
    if (t.exitAtEnd && time_ < current_->length) continue;
    bool match = true;
    for (auto& [name, want] : t.when) match = match && getBool(name) == want;
    if (!match) continue;
    // One transition per frame, so a cycle of states cannot spin within a frame.
    enter(running_->state(t.to));
    if (!isActiveAndEnabled() || !current_) return;
    break;
  }
  showFrame();
}

void registerAnimTypes() {
  types().add<Animator>();
  Assets::registerLoader(typeid(AnimController), loadAnimController);
}

}  // namespace eng
