// The props' own sounds as the shipped levels carry them: each prop kind's template plays its
// sound from what the prop does, on a source that takes the effects volume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content_world.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/play/game_master.h"
#include "game/play/level_manager.h"
#include "game/play/sfx_vol.h"
#include "game/props/prop_sound.h"

namespace {

// Every prop sound under `o`.
void propSounds(eng::SceneObject& o, std::vector<game::PropSound*>& out) {
  if (auto* s = o.find<game::PropSound>()) out.push_back(s);
  for (eng::SceneObject* c : o.children()) propSounds(*c, out);
}

// In a level of each kind of prop that comes and goes by itself, every such prop is heard
// within a few seconds (with the player's hearing stretched over the whole level), and every
// prop sound of the level is wired: a clip, the effects volume, and the part it watches.
TEST(PropSoundsInLevels, ThePropsThatMoveByThemselvesAreHeard) {
  struct Case {
    const char* level;
    const char* prop;  // a path under the level root
  } cases[] = {
      {"Zap", "Zap1/Sound"},
      {"Crush", "Press1/Sound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ContentWorld w;
    int index = -1;
    {
      game::setStartLevel(w.world, 0);
      ASSERT_TRUE(w.world.loadSceneNow("GamePlay"));
      const auto* lm = w.world.findByPath("/LevelManager")->find<game::LevelManager>();
      ASSERT_NE(lm, nullptr);
      const std::string file = std::string("levels/") + c.level;
      for (std::size_t i = 0; i < lm->level.size(); ++i)
        if (lm->level[i] && (lm->level[i]->name() == c.level || lm->level[i]->name() == file))
          index = static_cast<int>(i);
    }
    ASSERT_GE(index, 0) << "not in the list";
    ASSERT_TRUE(w.startPlaying(index));
    eng::SceneObject* root = w.gm()->curLevel.get();
    ASSERT_NE(root, nullptr);
    std::vector<game::PropSound*> all;
    propSounds(*root, all);
    EXPECT_FALSE(all.empty());
    for (game::PropSound* s : all) {
      const std::string at = s->object().name() + " of " + s->object().parent()->name();
      const auto* source = s->object().find<eng::AudioSource>();
      ASSERT_NE(source, nullptr) << at;
      EXPECT_TRUE(source->clip) << at;
      EXPECT_NE(s->object().find<game::SFXVol>(), nullptr) << at;
      if (s->when != "touch" && s->when != "near") {
        EXPECT_TRUE(s->watch) << at;
      }
      s->hearing = 1e6f;
    }
    eng::SceneObject* prop =
        w.world.findByPath("/LevelManager/" + std::string(c.level) + "/" + c.prop);
    ASSERT_NE(prop, nullptr) << c.prop;
    w.frames(300);
    EXPECT_GE(prop->find<eng::AudioSource>()->playCount(), 1) << c.prop;
  }
}

}  // namespace
