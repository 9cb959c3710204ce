/*
 * Keeps the plan being played, built in memory into a template by the level writer and the content
 * loader, in a system found or added on the world. start() fills it, stop() drops the template and
 * the record key, and the plan and its origin stay, so returnScene() still answers after a stop.
 */
#include "game/making/played_level.h"

#include <nlohmann/json.hpp>

#include "engine/content/loader.h"
#include "game/making/level_writer.h"
#include "game/making/player_levels.h"

namespace game::making {

PlayedLevel& PlayedLevel::of(eng::World& world) {
  if (PlayedLevel* p = find(world)) return *p;
  return world.addSystem(std::make_unique<PlayedLevel>());
}

bool PlayedLevel::start(const LevelPlan& plan, From from, std::string& why) {
  if (std::string problem = planProblem(plan); !problem.empty()) {
    why = problem;
    return false;
  }
  std::vector<eng::content::LoadError> errors;
  eng::TemplateRef level = eng::content::templateFromDocument(plan.name, playerLevelFile(plan.name),
                                                              writeLevel(plan), errors);
  if (!level) {
    why = errors.empty() ? "the level cannot be built" : errors.front().text();
    return false;
  }
  // Members change only once check and build have passed, so a failed start keeps the earlier
  // level.
  plan_ = plan;
  from_ = from;
  level_ = std::move(level);
  recordKey_ = playerLevelRecordKey(plan);
  return true;
}

void PlayedLevel::stop() {
  level_.reset();
  recordKey_.clear();
}

const char* PlayedLevel::returnScene() const { return from_ == From::Editor ? "Make" : "Menu"; }

const PlayedLevel* playedLevel(eng::World& world) {
  const PlayedLevel* p = PlayedLevel::find(world);
  return p && p->active() ? p : nullptr;
}

}  // namespace game::making
