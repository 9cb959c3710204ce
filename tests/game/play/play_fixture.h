#pragma once
// A play world built in code: the hub object (camera, level controller, roster and its sound
// children), a level root with its descriptor and Wobblets, a player template, the HUD texts
// and an inactive level-complete window.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/temp_dir.h"
#include "engine/render/camera.h"
#include "engine/ui/widgets.h"
#include "game/code_template.h"
#include "game/followers/minion_behaviour.h"
#include "game/followers/minions_data.h"
#include "game/followers/wobblet_sfx.h"
#include "game/play/game_master.h"
#include "game/play/minions_list.h"

namespace testplay {

using testgame::CodeTemplate;

// A second of silence, enough for a source to play.
inline eng::ClipRef testClip(const std::string& path) {
  auto c = std::make_shared<eng::AudioClip>();
  c->path = path;
  c->sampleRate = 1000;
  c->samples.assign(1000, 0);
  return c;
}

// The player: tagged "Player", child 0 the visual, child 1 the follow point 0.6 above it.
inline eng::TemplateRef playerTemplate() {
  return std::make_shared<CodeTemplate>("Player", [](eng::World& w) {
    eng::SceneObject& p = w.createDeferred("Player");
    p.setTag("Player");
    w.createDeferred("Visual", &p);
    w.createDeferred("FollowPoint", &p).setLocalPosition({0, 60, 0});
    return &p;
  });
}

struct PlayWorld {
  TempDir data;  // the world's data folder, where a delivery raises the level's record
  eng::World world;
  eng::SceneObject* hub = nullptr;
  eng::Camera* camera = nullptr;
  game::GameMaster* gm = nullptr;
  game::MinionsData* roster = nullptr;
  std::vector<eng::AudioSource*> sounds;  // by hub child index
  eng::AudioSource* pop = nullptr;        // child 0 of the pick-up sound player
  game::WobbletSFX* pickup = nullptr;
  eng::SceneObject* levelRoot = nullptr;
  game::MinionsList* level = nullptr;
  std::vector<game::MinionBehaviour*> creatures;
  eng::Text* minionsText = nullptr;
  eng::Text* scoreText = nullptr;
  eng::SceneObject* levelCompleteWin = nullptr;

  // `creatureCount` Wobblets in a level whose root has scale 0.01, as under the level manager.
  // `dress` adds parts to each creature before it is created.
  explicit PlayWorld(int creatureCount, float smoothMult = 0.1f,
                     const std::function<void(eng::SceneObject&)>& dress = {}) {
    eng::platform::Folders::of(world).setData(data.path());
    world.time().setFixedStep(0.02);
    eng::SceneObject& canvas = world.createDeferred("Canvas");
    minionsText = &world.createDeferred("MinionsText", &canvas).add<eng::Text>();
    scoreText = &world.createDeferred("Score", &canvas).add<eng::Text>();
    levelCompleteWin = &world.createDeferred("LevelCompleteWin", &canvas);
    levelCompleteWin->setActive(false);
    world.activateTree(canvas);

    hub = &world.createDeferred("Hub");
    hub->setTag("MainCamera");
    hub->setLocalPosition({0, 0, -10});
    camera = &hub->add<eng::Camera>();
    gm = &hub->add<game::GameMaster>();
    roster = &hub->add<game::MinionsData>();
    gm->playerPrefab = playerTemplate();
    gm->levelCompleteWin = levelCompleteWin;
    for (int i = 0; i <= 11; ++i) {
      eng::SceneObject& child = world.createDeferred("Sound" + std::to_string(i), hub);
      auto& src = child.add<eng::AudioSource>();
      src.clip = testClip("sound" + std::to_string(i));
      sounds.push_back(&src);
      if (i == 2) {
        pickup = &child.add<game::WobbletSFX>();
        for (int k = 0; k < 3; ++k)
          pickup->wobblet.push_back(testClip("cheer" + std::to_string(k)));
        eng::SceneObject& popObj = world.createDeferred("Pop", &child);
        pop = &popObj.add<eng::AudioSource>();
        pop->clip = testClip("pop");
      }
    }
    world.activateTree(*hub);

    eng::SceneObject& manager = world.createDeferred("LevelManager");
    manager.setLocalScale({0.01f, 0.01f, 1});
    levelRoot = &world.createDeferred("Level", &manager);
    level = &levelRoot->add<game::MinionsList>();
    level->playerSpawnPos = {0, -300, 0};
    for (int i = 0; i < creatureCount; ++i) {
      eng::SceneObject& c = world.createDeferred("W" + std::to_string(i), levelRoot);
      c.setLocalPosition({200.0f + 100.0f * i, -300, 0});
      auto& b = c.add<game::MinionBehaviour>();
      b.smoothMult = smoothMult;
      creatures.push_back(&b);
      if (dress) dress(c);
      level->minions.push_back(&c);
    }
    world.activateTree(manager);
    gm->curLevel = levelRoot;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(0.02f);
  }
  // Starts the play: the spawn and the roster's set-up happen in the first late step.
  void start() { frames(1); }

  // A collider on an object of its own with `tag`, for calling contact hooks by hand.
  eng::Collider& taggedBox(const char* name, const char* tag) {
    eng::SceneObject& o = world.createDeferred(name);
    o.setTag(tag);
    return o.add<eng::Collider>();
  }

  // Collects creatures as a player touch would, then lets the roster place them.
  void collect(std::initializer_list<int> which) {
    for (int i : which) creatures[i]->isCollected = true;
    frames(1);
  }
  void deliver() {
    roster->finish = true;
    frames(1);
  }
  int slotOf(int creature) const {
    for (std::size_t k = 0; k < roster->minionsCollected.size(); ++k)
      if (roster->minionsCollected[k].get() == &creatures[creature]->object())
        return static_cast<int>(k);
    return -1;
  }
};

}  // namespace testplay
