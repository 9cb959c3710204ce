#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace game {

// On a level root: the level's music track. When the level is created it puts the track on the
// music source of the game data object and starts it, unless that source is already playing
// it: the music runs on across a restart or the next level of the same theme. A level without
// one keeps the game data's own clip.
class LevelMusic final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "LevelMusic";
  static void describe(eng::TypeBuilder<LevelMusic>& t);

  eng::ClipRef music;

  void onCreate() override;
};

}  // namespace game
