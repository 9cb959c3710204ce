#pragma once
// A made level being played in place of a listed one. The play scene's LevelManager builds it
// when one is set; its record goes under its own key, and leaving it returns to where it was
// started from. Kept by the world, so it lasts across the scene loads of restarts.
#include <string>

#include "engine/core/world.h"
#include "game/making/level_plan.h"

namespace game::making {

class PlayedLevel final : public eng::System {
 public:
  enum class From { Menu, Editor };

  static PlayedLevel& of(eng::World& world);  // adds it on first use
  static PlayedLevel* find(eng::World& world) { return world.system<PlayedLevel>(); }

  // Builds the level from the plan, checked like any content; false with `why` otherwise, and
  // what was being played stays.
  bool start(const LevelPlan& plan, From from, std::string& why);
  // Back to the listed levels.
  void stop();

  bool active() const { return static_cast<bool>(level_); }
  const LevelPlan& plan() const { return plan_; }
  From from() const { return from_; }
  const eng::TemplateRef& level() const { return level_; }
  const std::string& recordKey() const { return recordKey_; }
  // The scene to go to when the level is left: the menu, or the editor for a play-test.
  const char* returnScene() const;

 private:
  LevelPlan plan_;
  From from_ = From::Menu;
  eng::TemplateRef level_;
  std::string recordKey_;
};

// The made level the world plays, or null when it plays a listed one.
const PlayedLevel* playedLevel(eng::World& world);

}  // namespace game::making
