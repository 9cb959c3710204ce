#pragma once
#include <cstddef>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace game {

// The play scene's hub object carries the camera, the level controller and the roster; its
// children, by index, are the sound sources other components play.
inline constexpr const char* kHubTag = "MainCamera";

namespace hub {
inline constexpr std::size_t kDamageSound = 1;
inline constexpr std::size_t kPickupSound = 2;  // WobbletSFX; its child 0 is the pop source
inline constexpr std::size_t kJumpSound = 3;    // SFXRND
inline constexpr std::size_t kSpringSound = 4;
inline constexpr std::size_t kPortalSound = 5;
inline constexpr std::size_t kLevelCompleteSound = 6;
inline constexpr std::size_t kChoir = 7;
inline constexpr std::size_t kDiamondSound = 8;
inline constexpr std::size_t kTeleportSound = 9;
inline constexpr std::size_t kButtonSound = 10;
inline constexpr std::size_t kTurboSound = 11;
}  // namespace hub

inline eng::SceneObject* findHub(eng::World& world) { return world.findWithTag(kHubTag); }

// Component T on child `index` of `parent`; null when any link is missing.
template <class T>
T* childComponent(const eng::SceneObject* parent, std::size_t index) {
  if (!parent) return nullptr;
  const eng::SceneObject* c = parent->child(index);
  return eng::findOn<T>(c);
}

}  // namespace game
