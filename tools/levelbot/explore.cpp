/*
 * Runs a level again and again under random input and reports whether an attempt went wrong. Each
 * attempt owns one headless session and loops over its frames: it looks up the player and level
 * afresh, judges the state the last step left, sets the input for the next step and then advances
 * the session. The same seed drives both the session and the gesture generator, so the order of
 * random draws is part of what a seed means.
 */
#include "explore.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "app/app.h"
#include "app/session.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "game/common/hub.h"
#include "game/followers/minion_behaviour.h"
#include "game/followers/minions_data.h"
#include "game/play/game_master.h"
#include "game/play/minions_list.h"
#include "game/player/character_controller.h"

namespace levelbot {

namespace {

constexpr int kFps = 60;
// Level units under the lowest ground top from which the player or a creature is out of the
// level, and how long it may stay there before that counts as lost (a hit takes a frame or two).
constexpr float kBelow = 200;
constexpr int kLostFrames = 2 * kFps;
// A player that stays within a square this wide for this long, under random input, is shut in.
constexpr float kStuckSpan = 300;
// 25 * 60 = 1500 frames, so an attempt of 25 seconds or less ends before this test can run.
constexpr int kStuckFrames = 25 * kFps;

// Visits parents before children and does not skip inactive objects, so callbacks must test for
// that themselves.
void walk(eng::SceneObject* o, const std::function<void(eng::SceneObject&)>& f) {
  if (!o) return;
  f(*o);
  for (eng::SceneObject* c : o->children()) walk(c, f);
}

// The lowest top of the level's solid boxes, in level units.
float lowestGround(eng::SceneObject& level) {
  const float scale = level.lossyScale().x;
  float low = std::numeric_limits<float>::max();
  walk(&level, [&](eng::SceneObject& o) {
    for (const auto& c : o.components())
      if (auto* col = dynamic_cast<eng::Collider*>(c.get());
          col && !col->trigger && col->layer == 0 && col->isActiveAndEnabled())
        low = std::min(low, (col->worldCenter().y + col->worldHalfSize().y) / scale);
  });
  // With no matching box this is still the float maximum, and every height then counts as below
  // ground.
  return low;
}

// Random input held for a while: a direction, perhaps down, perhaps jumping now and then.
struct Gesture {
  float axis = 0;
  bool down = false;
  float jumpChance = 0;  // per frame
  int frames = 0;
};

Gesture nextGesture(std::mt19937& rng) {
  // Full speed is listed twice per side, so it is drawn 4 times in 9 and standing still once in 9.
  static constexpr float kAxes[] = {-1, -1, -0.6f, -0.3f, 0, 0.3f, 0.6f, 1, 1};
  Gesture g;
  g.axis =
      kAxes[std::uniform_int_distribution<int>(0, static_cast<int>(std::size(kAxes)) - 1)(rng)];
  g.down = std::uniform_int_distribution<int>(0, 9)(rng) == 0;
  // Six gestures in ten may jump; 0.06 per frame at 60 frames a second averages 3.6 presses a
  // second.
  g.jumpChance = std::uniform_int_distribution<int>(0, 9)(rng) < 6 ? 0.06f : 0;
  g.frames = std::uniform_int_distribution<int>(15, 90)(rng);
  return g;
}

// The order must match the texts in how[], which attempt() indexes by this value.
enum class End { TimeUp, Hit, Completed, Failed };

End attempt(int level, unsigned seed, int seconds, const std::string& content) {
  tumbix::Options o;
  o.headless = true;
  o.scene = "GamePlay";
  o.level = level;
  o.seed = seed;
  // One second more than the loop below uses (30 s gives 1860 against 1800), so the loop's own
  // limit is reached first.
  o.frames = static_cast<long long>(seconds) * kFps + kFps;
  o.date = "20240115";
  if (!content.empty()) o.contentDir = content;
  // A folder of this process's own: other builds of the tests may explore the same level at once.
  o.dataDir = (std::filesystem::temp_directory_path() /
               ("tumbix-explore-" + std::to_string(::getpid()) + "-" + std::to_string(level) + "-" +
                std::to_string(seed)))
                  .string();
  std::error_code ignored;
  std::filesystem::remove_all(o.dataDir, ignored);
  int code = 0;
  auto session = tumbix::Session::start(o, code);
  if (!session) return End::Failed;
  eng::Input& in = *eng::Input::of(session->world());
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> chance(0, 1);

  Gesture g;
  float ground = 0;
  bool known = false, spaceDown = false;
  int playerBelow = 0;
  std::vector<int> creatureBelow;
  eng::Vec3 low{}, high{};
  long long windowStart = 0;
  End end = End::TimeUp;
  // Only records the failure: the current pass still finishes, input and step included, before the
  // loop condition ends the attempt.
  const auto fail = [&](const char* what, eng::Vec3 at) {
    std::fprintf(stderr, "level %d seed %u: %s at %.0f %.0f after %.1f s\n", level, seed, what,
                 at.x, at.y, session->framesRun() / float(kFps));
    end = End::Failed;
  };
  while (end == End::TimeUp && session->framesRun() < static_cast<long long>(seconds) * kFps) {
    eng::World& w = session->world();
    eng::SceneObject* hub = game::findHub(w);
    auto* gm = hub ? hub->find<game::GameMaster>() : nullptr;
    const auto* roster = hub ? hub->find<game::MinionsData>() : nullptr;
    const auto* pc = gm && gm->player ? gm->player->find<game::CharacterController2D>() : nullptr;
    // Releasing at the start of the next pass makes each press last exactly one step.
    if (spaceDown) {
      in.releaseKey("space");
      spaceDown = false;
    }
    if (pc && gm->curLevel) {
      eng::SceneObject& root = *gm->curLevel;
      if (!known) {
        ground = lowestGround(root);
        known = true;
        low = high = gm->player->localPosition();
        windowStart = session->framesRun();
      }
      // Tested before the fall counters, so a hit taken during a fall ends the attempt without
      // failing it.
      if (pc->dmgsnd) {
        end = End::Hit;
        break;
      }
      if (roster && roster->completionRequests() > 0) {
        end = End::Completed;
        break;
      }
      const eng::Vec3 at = gm->player->localPosition();
      // Counts consecutive frames only. With the lowest ground at 100, the player must stay under
      // -100 for 121 frames in a row to fail.
      playerBelow = at.y < ground - kBelow ? playerBelow + 1 : 0;
      if (playerBelow > kLostFrames) fail("the player fell below every ground without a hit", at);
      // A creature that falls out of the level can never be delivered.
      const auto* desc = root.find<game::MinionsList>();
      const float scale = root.lossyScale().x;
      if (desc) {
        // New slots start at zero and existing counts are kept by index.
        creatureBelow.resize(desc->minions.size());
        for (std::size_t i = 0; i < desc->minions.size(); ++i) {
          const eng::SceneObject* m = desc->minions[i].get();
          const auto* mb = m ? m->find<game::MinionBehaviour>() : nullptr;
          // position() is in world units, hence the division; finished creatures and empty slots
          // reset their count.
          const bool out = mb && !mb->finish && m->position().y / scale < ground - kBelow;
          creatureBelow[i] = out ? creatureBelow[i] + 1 : 0;
          if (creatureBelow[i] > kLostFrames)
            fail(("creature " + m->name() + " fell out of the level").c_str(),
                 m->position() / scale);
        }
      }
      low = {std::min(low.x, at.x), std::min(low.y, at.y), 0};
      high = {std::max(high.x, at.x), std::max(high.y, at.y), 0};
      // Windows follow one another without overlap, so a player shut in partway through one may be
      // caught only at the end of the next. Both spans must be under 300, so a long flat walk or a
      // tall climb passes.
      if (session->framesRun() - windowStart >= kStuckFrames) {
        if (high.x - low.x < kStuckSpan && high.y - low.y < kStuckSpan)
          fail("the player is shut in", at);
        low = high = at;
        windowStart = session->framesRun();
      }
    }
    // The count starts at zero, so the first pass already draws a gesture.
    if (--g.frames <= 0) g = nextGesture(rng);
    if (pc && g.jumpChance > 0 && chance(rng) < g.jumpChance) {
      in.pressKey("space");
      spaceDown = true;
    }
    in.setAxis({g.axis, g.down ? -1.0f : 0.0f});
    if (!session->frame()) break;
  }
  const char* how[] = {"played out its time", "ended in a hit", "completed the level", "failed"};
  std::fprintf(stderr, "level %d seed %u: %s after %.1f s\n", level, seed,
               how[static_cast<int>(end)], session->framesRun() / float(kFps));
  session.reset();  // its save file's writer finishes before the folder goes
  std::filesystem::remove_all(o.dataDir, ignored);
  return end;
}

}  // namespace

// Attempts run one after another with seeds counting up (5 and 3 runs give 5, 6, 7), and a failure
// does not stop the rest.
int explore(int level, unsigned firstSeed, int runs, int seconds, const std::string& content) {
  int failed = 0;
  for (int i = 0; i < runs; ++i)
    if (attempt(level, firstSeed + i, seconds, content) == End::Failed) ++failed;
  std::fprintf(stderr, "level %d: %d of %d attempts failed\n", level, failed, runs);
  return failed ? 1 : 0;
}

}  // namespace levelbot
