// Plays a level headless by following a route of simple moves, and records the input as a replay
// that ends shortly after the level's completion request. The routes of the shipped replays are
// kept in the replays' own comment lines.
//
//   tumbix_levelbot LEVEL OUT.replay MOVE...
//   tumbix_levelbot --explore LEVEL FIRST_SEED RUNS SECONDS
//
// The second form plays the level with seeded random input instead (explore.h) and fails on a
// fall without a hit, a creature lost out of the level or a player shut in.
//
// Moves, in level units (the player's local position under the level root):
//   gX        run to x = X
//   sX        walk slowly (joystick 0.3) to x = X
//   pX,TOP    run toward X and jump when the flight lands on X at a ledge whose top is TOP,
//             then wait until standing again; "pX,TOP," does the same at walking pace
//   jX        run toward x = X and jump at once, then wait until standing again
//   wN        wait N frames
//   dN        hold the joystick down for N frames (the drop into a bonus area)
//   aPATH,xX  wait until the object at PATH under the level root is within 20 of x = X
//             (aPATH,yY: of y = Y); for moving platforms
//   fPATH,xX  like aPATH,xX, walking slowly after the object meanwhile (riding a platform)
//   oPATH     wait until the object at PATH is off (inactive, or its collider disabled),
//   OPATH     or on again; for hazards that come and go
// Environment: CONTENT (content folder), DATA (data folder, default a fresh temporary one),
// SPLIT=1 for a route that delivers in more than one go (the replay then expects a score below
// the level's best).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "explore.h"

#include "app/app.h"
#include "app/session.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/common/hub.h"
#include "game/followers/minions_data.h"
#include "game/play/game_master.h"
#include "game/play/minions_list.h"
#include "game/player/character_controller.h"

namespace {

constexpr float kLevelUnitsPerWorldUnit = 100;
constexpr float kHalfHeight = 50;  // the player's box is 100 level units tall
constexpr float kArrive = 15;
constexpr float kNear = 20;
constexpr int kFramesAfterRequest = 12;
constexpr long long kMaxFrames = 20000;

struct Move {
  char kind = 0;
  float x = 0, top = 0;
  bool slow = false;
  int frames = 0;
  std::string path;
  char axis = 'x';
};

bool parseMove(const std::string& text, Move& m) {
  if (text.size() < 2) return false;
  m.kind = text[0];
  const char* p = text.c_str() + 1;
  char* end = nullptr;
  switch (m.kind) {
    case 'g':
    case 's':
    case 'j':
      m.x = std::strtof(p, &end);
      return *end == '\0';
    case 'p':
      m.x = std::strtof(p, &end);
      if (*end != ',') return false;
      m.top = std::strtof(end + 1, &end);
      m.slow = *end == ',';
      return *end == '\0' || (m.slow && end[1] == '\0');
    case 'w':
    case 'd':
      m.frames = std::atoi(p);
      return m.frames > 0;
    case 'a':
    case 'f': {
      const std::size_t comma = text.rfind(',');
      if (comma == std::string::npos || comma + 2 >= text.size()) return false;
      m.path = text.substr(1, comma - 1);
      m.axis = text[comma + 1];
      m.x = std::strtof(text.c_str() + comma + 2, &end);
      return (m.axis == 'x' || m.axis == 'y') && *end == '\0';
    }
    case 'o':
    case 'O':
      m.path = text.substr(1);
      return true;
  }
  return false;
}

// The object at `path` under the level root, or null.
eng::SceneObject* levelObject(const game::GameMaster& gm, const std::string& path) {
  eng::SceneObject* o = gm.curLevel.get();
  std::size_t from = 0;
  while (o && from <= path.size()) {
    const std::size_t slash = std::min(path.find('/', from), path.size());
    const std::string name = path.substr(from, slash - from);
    eng::SceneObject* next = nullptr;
    for (eng::SceneObject* c : o->children())
      if (c->name() == name) next = c;
    o = next;
    from = slash + 1;
  }
  return o;
}

// Whether a hazard object takes part now: active, with its collider (if any) enabled.
bool isOn(const eng::SceneObject& o) {
  if (!o.activeInHierarchy()) return false;
  const auto* c = o.find<eng::Collider>();
  return !c || c->enabled();
}

// Where a jump taken now comes down at height `landY`, holding the current horizontal speed.
bool landingX(const game::CharacterController2D& pc, eng::World& w, eng::Vec3 at, float landY,
              float& out) {
  const eng::Physics* physics = eng::Physics::of(w);
  const float g = physics ? std::fabs(physics->gravity().y) : 0;
  if (g <= 0) return false;
  const float vy = pc.jumpVelocity();
  const float rise = (landY - at.y) / kLevelUnitsPerWorldUnit;
  const float disc = vy * vy - 2 * g * rise;
  if (disc < 0) return false;
  const float t = (vy + std::sqrt(disc)) / g;
  out = at.x + pc.velocity.x * kLevelUnitsPerWorldUnit * t;
  return true;
}

// Adds the route and the expectations of a full delivery to the recorded replay.
bool annotate(const std::string& path, int argc, char** argv, int level, int wobblets, int maxScore,
              bool split) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string line, out;
  std::istringstream lines(text.str());
  while (std::getline(lines, line)) {
    out += line + "\n";
    if (line.rfind("tumbix-replay", 0) == 0) {
      out += "# Recorded by tumbix_levelbot " + std::to_string(level) + " FILE";
      for (int i = 3; i < argc; ++i) out += std::string(" ") + argv[i];
      out += "\n";
    }
    if (line.rfind("frames ", 0) == 0) {
      out += "expect level == " + std::to_string(level) + "\n";
      out += "expect delivered == " + std::to_string(wobblets) + "\n";
      out += "expect score " + std::string(split ? "< " : "== ") + std::to_string(maxScore) + "\n";
      out += "expect completionRequested == true\n";
    }
  }
  std::ofstream f(path, std::ios::trunc);
  f << out;
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--explore") {
    const char* c = std::getenv("CONTENT");
    return levelbot::explore(std::atoi(argv[2]), static_cast<unsigned>(std::atoi(argv[3])),
                             std::atoi(argv[4]), std::atoi(argv[5]), c ? c : "");
  }
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: tumbix_levelbot LEVEL OUT.replay MOVE...\n"
                 "       tumbix_levelbot --explore LEVEL FIRST_SEED RUNS SECONDS\n");
    return 2;
  }
  std::vector<Move> route;
  for (int i = 3; i < argc; ++i) {
    Move m;
    if (!parseMove(argv[i], m)) {
      std::fprintf(stderr, "tumbix_levelbot: bad move \"%s\"\n", argv[i]);
      return 2;
    }
    route.push_back(m);
  }
  tumbix::Options o;
  o.headless = true;
  o.scene = "GamePlay";
  o.level = std::atoi(argv[1]);
  o.record = argv[2];
  o.frames = kMaxFrames;
  o.date = "20240115";
  if (const char* c = std::getenv("CONTENT")) o.contentDir = c;
  if (const char* d = std::getenv("DATA")) {
    o.dataDir = d;
  } else {
    o.dataDir = (std::filesystem::temp_directory_path() / "tumbix-levelbot").string();
    std::filesystem::remove_all(o.dataDir);
  }
  int code = 0;
  auto session = tumbix::Session::start(o, code);
  if (!session) return code;
  eng::Input& in = *eng::Input::of(session->world());

  std::size_t next = 0;
  int waited = 0, after = -1;
  bool jumped = false, spaceDown = false;
  while (true) {
    eng::World& w = session->world();
    eng::SceneObject* hub = game::findHub(w);
    const auto* gm = hub ? hub->find<game::GameMaster>() : nullptr;
    const auto* roster = hub ? hub->find<game::MinionsData>() : nullptr;
    if (spaceDown) {
      in.releaseKey("space");
      spaceDown = false;
    }
    const auto* pc = gm && gm->player ? gm->player->find<game::CharacterController2D>() : nullptr;
    float axis = 0;
    bool down = false;
    if (pc && next < route.size()) {
      const Move& m = route[next];
      const eng::Vec3 at = gm->player->localPosition();
      bool done = false;
      switch (m.kind) {
        case 'g':
        case 's':
          axis = (at.x < m.x ? 1.0f : -1.0f) * (m.kind == 's' ? 0.3f : 1.0f);
          done = std::fabs(at.x - m.x) < kArrive;
          break;
        case 'p': {
          axis = (at.x < m.x ? 1.0f : -1.0f) * (m.slow ? 0.3f : 1.0f);
          float land = 0;
          if (!jumped) {
            if (pc->grounded && landingX(*pc, w, at, m.top + kHalfHeight, land) &&
                (axis > 0 ? land >= m.x - 30 : land <= m.x + 30)) {
              in.pressKey("space");
              spaceDown = jumped = true;
            }
          } else if (pc->grounded && ++waited > 3) {
            done = true;
            if (std::fabs(at.y - (m.top + kHalfHeight)) > kArrive)
              std::fprintf(stderr, "move %zu: missed the ledge, standing at %.0f %.0f\n", next + 1,
                           at.x, at.y);
          }
          break;
        }
        case 'j':
          axis = at.x < m.x ? 1.0f : -1.0f;
          if (!jumped) {
            if (pc->grounded) {
              in.pressKey("space");
              spaceDown = jumped = true;
            }
          } else if (pc->grounded && ++waited > 3) {
            done = true;
          }
          break;
        case 'w':
          done = ++waited >= m.frames;
          break;
        case 'd':
          down = true;
          done = ++waited >= m.frames;
          break;
        case 'a':
        case 'f':
        case 'o':
        case 'O': {
          const eng::SceneObject* o = levelObject(*gm, m.path);
          if (!o) {
            std::fprintf(stderr, "move %zu: no object %s in the level\n", next + 1, m.path.c_str());
            return 2;
          }
          if (m.kind == 'a' || m.kind == 'f') {
            const eng::Vec3 p = o->position() / gm->curLevel->lossyScale().x;
            done = std::fabs((m.axis == 'x' ? p.x : p.y) - m.x) < kNear;
            if (m.kind == 'f' && std::fabs(p.x - at.x) > kNear) axis = p.x > at.x ? 0.3f : -0.3f;
          } else {
            done = isOn(*o) == (m.kind == 'O');
          }
          break;
        }
      }
      if (done) {
        axis = 0;
        std::fprintf(stderr, "move %zu done at frame %lld, at %.0f %.0f\n", next + 1,
                     session->framesRun(), at.x, at.y);
        ++next;
        waited = 0;
        jumped = false;
      }
    }
    in.setAxis({axis, down ? -1.0f : 0.0f});
    if (after < 0 && roster && roster->completionRequests() > 0) after = 0;
    if (after >= 0 && ++after > kFramesAfterRequest) break;
    if (!session->frame()) break;
  }
  const eng::SceneObject* hub = game::findHub(session->world());
  const auto* gm = hub ? hub->find<game::GameMaster>() : nullptr;
  const auto* level = gm && gm->curLevel ? gm->curLevel->find<game::MinionsList>() : nullptr;
  code = session->finish();
  if (code != 0 || !level || after < 0) {
    std::fprintf(stderr, "tumbix_levelbot: the route did not complete the level\n");
    return code != 0 ? code : 1;
  }
  const int n = static_cast<int>(level->minions.size());
  const char* split = std::getenv("SPLIT");
  const bool splitRoute = split && std::string(split) == "1";
  return annotate(o.record, argc, argv, o.level, n, level->maxScore, splitRoute) ? 0 : 1;
}
