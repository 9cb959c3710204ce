/*
 * Hands the turn prompt's two strings to the world's UI system, if there is one.
 */
#include "game/common/game_copy.h"

#include <string>

#include "engine/ui/ui_system.h"

namespace game {

void useTurnPromptCopy(eng::World& world) {
  if (eng::UiSystem* ui = eng::UiSystem::of(world))
    ui->setTurnPrompt({"Turn your phone", std::string(kGameTitle) + " plays in landscape"});
}

}  // namespace game
