#include "game/play/run_hooks.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/prefs.h"
#include "engine/run_hooks.h"
#include "game/common/hub.h"
#include "game/followers/minions_data.h"
#include "game/making/played_level.h"
#include "game/making/player_levels.h"
#include "game/making/share_code.h"
#include "game/play/current_level.h"
#include "game/play/game_master.h"
#include "game/play/level_manager.h"
#include "game/play/minions_list.h"
#include "game/player/character_controller.h"
#include "game/progress/level_records.h"
#include "game/progress/save_data.h"
#include "game/progress/start_level.h"

namespace game {

namespace {

void addSummary(eng::World& world, nlohmann::json& out) {
  const SaveData* data = SaveData::of(world);
  out["level"] = data ? nlohmann::json(data->curLev) : nlohmann::json(nullptr);
  out["diamonds"] = data ? nlohmann::json(data->diamonds) : nlohmann::json(nullptr);
  const eng::SceneObject* hubObj = findHub(world);
  const GameMaster* gm = eng::findOn<GameMaster>(hubObj);
  const MinionsData* roster = eng::findOn<MinionsData>(hubObj);
  out["score"] = roster ? nlohmann::json(roster->score) : nlohmann::json(nullptr);
  out["stars"] = gm ? nlohmann::json(gm->starsCount) : nlohmann::json(nullptr);
  if (const making::PlayedLevel* made = making::playedLevel(world))
    out["madeLevel"] = made->plan().name;
  if (!gm || !roster) return;
  // The level being played is the level manager's, once it has built one.
  if (const eng::SceneObject* lm = gm->levelManager.get())
    if (const LevelManager* m = lm->find<LevelManager>()) {
      out["level"] = m->curLev;
      // The stars of every level's record, added up.
      auto& prefs = eng::platform::Prefs::of(world);
      int stars = 0;
      for (std::size_t i = 0; i < m->level.size(); ++i)
        stars += prefs.getInt(levelRecordKey(static_cast<int>(i)));
      out["starsTotal"] = stars;
    }
  out["wobblets"] = roster->minionsList.size();
  out["delivered"] = roster->finishedMinions;
  const MinionsList* level = currentLevel(gm);
  out["maxScore"] = level ? nlohmann::json(level->maxScore) : nlohmann::json(nullptr);
  out["completionRequested"] = roster->completionRequests() > 0;
  out["levelCompleteWindow"] = gm->levelCompleteWin && gm->levelCompleteWin->activeInHierarchy();
  out["mult"] = gm->mult;
  out["rewardCredited"] = gm->rewardCredited();
  out["reloadWindow"] = gm->reloadLevel && gm->reloadLevel->activeInHierarchy();
  out["timeScale"] = world.time().timeScale();
  // The player's hit reaction (it plays once per attempt) and the chain as it trails the player:
  // how many creatures it holds and how far, in world units, the farthest is from the player.
  const eng::SceneObject* player = gm->player.get();
  const CharacterController2D* pc = eng::findOn<CharacterController2D>(player);
  out["playerHit"] = pc && pc->dmgsnd;
  // Where the player is, in world units, and how it moves, in world units per second.
  if (player) {
    const eng::Vec3 at = player->position();
    out["playerX"] = at.x;
    out["playerY"] = at.y;
  }
  if (pc) {
    out["playerVelocityX"] = pc->velocity.x;
    out["playerVelocityY"] = pc->velocity.y;
  }
  int chain = 0;
  float reach = 0;
  for (const auto& slot : roster->minionsCollected)
    if (const eng::SceneObject* c = slot.get()) {
      ++chain;
      if (player) reach = std::max(reach, (c->position() - player->position()).length());
    }
  out["chain"] = chain;
  out["chainReach"] = reach;
}

std::string playCode(eng::World& world, const std::string& code) {
  std::string why;
  std::optional<making::LevelPlan> plan = making::decodeShareCode(code, why);
  if (!plan) return why;
  // A level opened from a link is kept at once, so it can be played and edited again.
  if (!making::keepPlayerLevel(world, *plan, why)) eng::log::error("kept levels: " + why);
  if (!making::PlayedLevel::of(world).start(*plan, making::PlayedLevel::From::Menu, why))
    return why;
  return "";
}

}  // namespace

void installRunHooks() {
  eng::runHooks().startLevel = setStartLevel;
  eng::runHooks().playCode = playCode;
  eng::runHooks().summary = addSummary;
}

}  // namespace game
