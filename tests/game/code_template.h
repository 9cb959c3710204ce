#pragma once
// A template whose tree is built by a function, for tests that instantiate without content files.
#include <functional>
#include <string>
#include <utility>

#include "engine/core/world.h"

namespace testgame {

class CodeTemplate final : public eng::Template {
 public:
  CodeTemplate(std::string name, std::function<eng::SceneObject*(eng::World&)> build)
      : name_(std::move(name)), build_(std::move(build)) {}
  const std::string& name() const override { return name_; }
  eng::SceneObject* instantiate(eng::World& w) const override {
    eng::SceneObject* o = build_(w);
    w.activateTree(*o);
    return o;
  }

 private:
  std::string name_;
  std::function<eng::SceneObject*(eng::World&)> build_;
};

}  // namespace testgame
