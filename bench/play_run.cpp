#include "play_run.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "engine/content/loader.h"
#include "engine/core/asset.h"
#include "engine/input/input.h"
#include "game/common/hub.h"
#include "game/followers/minion_behaviour.h"
#include "game/play/game_master.h"
#include "game/play/level_manager.h"
#include "game/play/minions_list.h"
#include "game/progress/save_data.h"

namespace bench {

namespace {

constexpr float kWalkSpan = 6;  // world units right of the spawn point that the player walks
constexpr int kStressWobblets = 200;
constexpr int kCopiesPerProp = 10;

game::GameMaster* controller(eng::World& w) {
  eng::SceneObject* hub = game::findHub(w);
  return hub ? hub->find<game::GameMaster>() : nullptr;
}

// Templates that are not level props: the player, its controls, creatures, portal, game data.
const std::set<std::string>& notProps() {
  static const std::set<std::string> names{"GameData", "Joystick", "JumpButton", "MenuSpark",
                                           "Player",   "Portal",   "Wobblet"};
  return names;
}

eng::TemplateRef templateNamed(const std::string& name) {
  std::vector<eng::content::LoadError> errors;
  eng::TemplateRef t = eng::content::findTemplate(name, errors);
  if (!t) throw std::runtime_error("template " + name + ": " + errors.front().text());
  return t;
}

}  // namespace

PlayRun::PlayRun(const PlaySetup& setup) {
  tumbix::Options o;
  o.headless = true;
  o.frames = 1LL << 40;
  o.scene = "GamePlay";
  o.level = setup.level;
  o.dataDir = data_.path();
  o.date = "20250301";
  o.dt = setup.dt;
  if (const char* c = std::getenv("TUMBIX_BENCH_CONTENT")) o.contentDir = c;
  int code = 0;
  session_ = tumbix::Session::start(o, code);
  if (!session_) throw std::runtime_error("the play scene did not start");
  if (setup.stress) addStressCrowd(world());
  if (!setup.saveFile)
    if (auto* data = world().findComponent<game::SaveData>()) data->setEnabled(false);
  const game::GameMaster* gm = controller(world());
  if (!gm || !gm->curLevel) throw std::runtime_error("no level was built");
  const eng::Vec3 spawn =
      gm->curLevel->transformPoint(gm->curLevel->find<game::MinionsList>()->playerSpawnPos);
  spawnX_ = spawn.x;
}

PlayRun::~PlayRun() = default;

void PlayRun::steer() {
  const game::GameMaster* gm = controller(world());
  const eng::SceneObject* player = gm ? gm->player.get() : nullptr;
  if (player) {
    const float x = player->position().x;
    if (x > spawnX_ + kWalkSpan) direction_ = -1;
    if (x < spawnX_) direction_ = 1;
  }
  eng::Input::of(world())->setAxis({direction_, 0});
}

void PlayRun::frame() {
  steer();
  session_->frame();
}

bool PlayRun::playing() {
  const game::GameMaster* gm = controller(world());
  return gm && world().activeSceneName() == "GamePlay" && world().time().timeScale() > 0 &&
         gm->player && !gm->levelComplete;
}

int shippedLevelCount() {
  PlayRun run({});
  const auto* lm = run.world().findComponent<game::LevelManager>();
  return lm ? static_cast<int>(lm->level.size()) : 0;
}

std::string addStressCrowd(eng::World& world) {
  game::GameMaster* gm = controller(world);
  eng::SceneObject* root = gm ? gm->curLevel.get() : nullptr;
  auto* list = root ? root->find<game::MinionsList>() : nullptr;
  if (!list) throw std::runtime_error("no level to crowd");
  const eng::Vec3 spawn = list->playerSpawnPos;  // in the level root's space

  // Creatures that join the chain at the first roster step, in list order.
  const eng::TemplateRef wobblet = templateNamed("Wobblet");
  for (int i = 0; i < kStressWobblets; ++i) {
    eng::SceneObject* w = world.instantiate(*wobblet, root);
    w->setLocalScale({1, 1, 1});  // level units, as the level's own copies
    w->setLocalPosition({spawn.x + 30.0f * static_cast<float>(i % 20),
                         spawn.y + 60 + 30.0f * static_cast<float>(i / 20), 0});
    w->find<game::MinionBehaviour>()->isCollected = true;
    list->minions.emplace_back(w);
  }

  // Ten of every prop, a row for each, left of the level, where none can end the attempt.
  std::vector<std::string> props;
  const auto dir = std::filesystem::path(eng::Assets::root()) / "templates";
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".json" && !notProps().count(entry.path().stem().string()))
      props.push_back(entry.path().stem().string());
  std::sort(props.begin(), props.end());
  std::string used;
  for (std::size_t p = 0; p < props.size(); ++p) {
    const eng::TemplateRef t = templateNamed(props[p]);
    for (int i = 0; i < kCopiesPerProp; ++i) {
      // A level file's props are built with it; placed here one by one, each readies the copy
      // it takes, so the copies readied for the props' own references stay for play.
      world.prepareCopy(*t);
      eng::SceneObject* o = world.instantiate(*t, root);
      o->setLocalScale({1, 1, 1});
      o->setLocalPosition({spawn.x - 8000 - 1200.0f * static_cast<float>(i),
                           spawn.y + 2000.0f * static_cast<float>(p), 0});
    }
    used += (used.empty() ? "" : " ") + props[p];
  }
  return used;
}

std::function<b2Filter(const b2Fixture&)> layerFilter(const eng::Physics::Impl& physics) {
  return [&physics](const b2Fixture& f) {
    const int layer = eng::Physics::Impl::recOf(const_cast<b2Fixture*>(&f))->layer;
    b2Filter filter;
    filter.categoryBits = static_cast<std::uint16_t>(1u << (layer % 16));
    std::uint32_t mask = 0;
    for (int other = 0; other < 32; ++other)
      if (physics.meets(layer, other)) mask |= 1u << (other % 16);
    filter.maskBits = static_cast<std::uint16_t>(mask);
    return filter;
  };
}

}  // namespace bench
