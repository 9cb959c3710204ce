#pragma once
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace game {

// The pick-up sound: a pop at a random pitch from child 0 at once, then a random cheer from
// this object's own source 0.3 s later.
class WobbletSFX final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "WobbletSFX";
  static void describe(eng::TypeBuilder<WobbletSFX>& t);

  std::vector<eng::ClipRef> wobblet;  // the cheers
  int rnd = 0;                        // index of the cheer chosen last

  void PlaySFX();
  void Cheer();
};

}  // namespace game
