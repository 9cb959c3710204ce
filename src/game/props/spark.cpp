/*
 * Creates spark objects and removes them when their animation state ends.
 */
#include "game/props/spark.h"

namespace game {

eng::SceneObject* placeSpark(eng::World& world, const eng::TemplateRef& spark,
                             eng::SceneObject& at) {
  if (!spark) return nullptr;
  eng::SceneObject* s = world.instantiate(*spark);
  if (!s) return nullptr;
  // The parent goes first: the copied local position puts both objects together just when they
  // share it.
  s->setParent(at.parent(), true);
  s->setLocalPosition(at.localPosition());
  s->setLocalScale({60, 60, 60});
  return s;
}

void Spark::onStateEntered(const eng::AnimState& state) { world().destroy(object(), state.length); }

}  // namespace game
