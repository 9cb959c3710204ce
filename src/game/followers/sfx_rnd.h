#pragma once
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace game {

// Plays one clip picked at random from its list on this object's source.
class SFXRND final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "SFXRND";
  static void describe(eng::TypeBuilder<SFXRND>& t);

  std::vector<eng::ClipRef> wobblet;
  int rnd = 0;

  void PlaySFX();
};

}  // namespace game
