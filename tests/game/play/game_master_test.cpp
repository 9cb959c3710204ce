/*
 * Checks the start of a level, the height the camera follows at, and the small operations of the
 * level controller. The LevelStart tests build levels from code templates through a real level
 * manager and follow the root and the player into place. The remaining tests use a ready
 * PlayWorld, set the level's flags, start it so that the player spawns, then move the player by
 * hand and run frames. Positions are set in local units, of which 100 make one world unit, while
 * the camera is compared in world units.
 */
#include <gtest/gtest.h>

#include "game/play/current_level.h"
#include "game/play/level_manager.h"
#include "game/play/play_fixture.h"
#include "game/player/character_controller.h"

using eng::Vec3;
using testplay::CodeTemplate;
using testplay::PlayWorld;

namespace {

// A level template: a root with its descriptor and `creatures` plain creature objects.
eng::TemplateRef levelTemplate(const std::string& name, int creatures, eng::Color bg) {
  // The builder copies name, count and colour, because it runs later, when the manager builds the
  // level and the arguments of this call are gone.
  return std::make_shared<CodeTemplate>(name, [=](eng::World& w) {
    eng::SceneObject& root = w.createDeferred(name);
    root.setLocalPosition({7, 7, 7});  // the level manager puts it back at its origin
    auto& d = root.add<game::MinionsList>();
    d.playerSpawnPos = {120, -300, 0};
    d.bgCol = bg;
    for (int i = 0; i < creatures; ++i) d.minions.push_back(&w.createDeferred("W", &root));
    return &root;
  });
}

// A hub with camera and controller beside a level manager that holds two templates. Activating the
// manager builds the chosen level at once, before any frame, while the player follows only with
// the first late step.
struct LevelStart : ::testing::Test {
  eng::World world;
  eng::SceneObject* hub = nullptr;
  eng::Camera* camera = nullptr;
  game::GameMaster* gm = nullptr;
  eng::SceneObject* manager = nullptr;
  const eng::Color bg{0.1f, 0.6f, 0.9f, 1};

  LevelStart() {
    world.time().setFixedStep(0.02);
    hub = &world.createDeferred("Hub");
    // The level controller is looked up by this tag; without it the accessors return null.
    hub->setTag("MainCamera");
    hub->setLocalPosition({3, 4, -10});
    camera = &hub->add<eng::Camera>();
    gm = &hub->add<game::GameMaster>();
    gm->playerPrefab = testplay::playerTemplate();
    // The hub goes live before the manager, so the controller is already there when the manager
    // builds the level and hands it over.
    world.activateTree(*hub);
    manager = &world.createDeferred("LevelManager");
    manager->setLocalPosition({5, 2, 0});
    // The small scale turns the level's local units into world units: the spawn x of 120 becomes
    // 1.2.
    manager->setLocalScale({0.01f, 0.01f, 1});
    auto& lm = manager->add<game::LevelManager>();
    lm.level = {levelTemplate("Level01", 5, {}), levelTemplate("Level02", 3, bg)};
    // The index starts at 0, so this picks Level02 with its three creatures and its own
    // background.
    lm.curLev = 1;
    lm.mainCam = hub;
    world.activateTree(*manager);
  }
};

TEST_F(LevelStart, AccessorsFindTheControllerItsManagerAndTheLevelBeingPlayed) {
  EXPECT_EQ(game::levelController(world), gm);
  ASSERT_NE(game::currentLevel(world), nullptr);
  EXPECT_EQ(game::currentLevel(world), gm->curLevel->find<game::MinionsList>());
  EXPECT_EQ(game::currentLevelManager(gm), nullptr);  // no binding to a manager yet
  gm->levelManager.reset(manager);
  EXPECT_EQ(game::currentLevelManager(gm), manager->find<game::LevelManager>());
  EXPECT_EQ(game::currentLevelManager(nullptr), nullptr);
  hub->setTag("Untagged");  // not the play scene's hub any more
  EXPECT_EQ(game::levelController(world), nullptr);
  EXPECT_EQ(game::currentLevel(world), nullptr);
}

TEST_F(LevelStart, TheLevelRootSitsAtTheManagersOriginAndThePlayerSpawnsOnceInsideIt) {
  ASSERT_TRUE(gm->curLevel);
  eng::SceneObject* root = gm->curLevel.get();
  EXPECT_EQ(root->name(), "Level02");
  EXPECT_EQ(root->parent(), manager);
  // The template put its root at 7, 7, 7, so a zero here shows that the manager moved it.
  EXPECT_EQ(root->localPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(root->localScale(), (Vec3{1, 1, 1}));
  EXPECT_FALSE(gm->player) << "nothing spawns before the first late step";

  world.frame(0.02f);
  ASSERT_TRUE(gm->player);
  eng::SceneObject* player = gm->player.get();
  EXPECT_EQ(player->parent(), root);
  EXPECT_EQ(player->localPosition(), (Vec3{120, -300, 0}));
  EXPECT_EQ(player->localScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(gm->playerSpawnPos, (Vec3{120, -300, 0}));
  // The manager stands at x = 5 and scales by 0.01, so a local 120 lands at 5 + 1.2 = 6.2.
  EXPECT_NEAR(player->position().x, 5 + 1.2f, 1e-5);
  EXPECT_EQ(camera->background, bg);
  EXPECT_EQ(gm->minionsCount, 3);
  EXPECT_EQ(root->find<game::MinionsList>()->maxScore, 900);
  EXPECT_EQ(hub->position(), (Vec3{3, 4, -10})) << "the camera does not move before the spawn";

  // More frames must neither spawn a second player nor replace the first one.
  for (int i = 0; i < 20; ++i) world.frame(0.02f);
  EXPECT_EQ(world.findAllWithTag("Player").size(), 1u);
  EXPECT_EQ(gm->player.get(), player);
  EXPECT_TRUE(gm->playerSpawned());
}

TEST(MinionsList, MaxScoreIsTheSquareOfTheCreatureCountTimes100) {
  for (auto [n, score] : {std::pair{0, 0}, {1, 100}, {3, 900}, {7, 4900}}) {
    PlayWorld p(n);
    p.start();
    EXPECT_EQ(p.level->maxScore, score) << n;
    EXPECT_EQ(p.gm->minionsCount, n);
  }
}

struct CameraCase {
  const char* what;
  bool freeView, bonusAreaDown, bonusAreaFreeView, xOnly;
  float y;             // the player's local height
  bool followsPlayer;  // target height is P.y + offset, else offset alone
  float offset;
  // Only the row that tests precedence changes this: with 50, a height of 20 fits row 1 (at most
  // 50) as well as row 2 (at least 0), and row 1 must win.
  float maxPosDown = -600;
};

// maxPosUp 400 and maxPosDown -600 local units; the level root sits one unit up, so the
// player's world height P.y is 1 + y / 100 and differs from y.
const CameraCase kCameraCases[] = {
    {"row 1 at maxPosDown", true, true, false, false, -600, false, -8},
    {"row 1 xOnly", true, true, true, true, -900, false, -8},
    {"row 1 before row 2", true, true, false, false, 20, false, -8, 50},
    {"row 2 at 0", true, false, false, false, 0, true, 0.8f},
    {"row 2 high, xOnly ignored", true, true, false, true, 900, true, 0.8f},
    {"row 3 just below 0", true, false, false, false, -1, false, 0},
    {"row 3 above maxPosDown", true, true, false, false, -599, false, 0},
    {"row 4", false, true, false, false, -600, true, -8},
    {"row 4 xOnly", false, true, true, true, -700, false, -8},
    {"row 4 never asks maxPosUp", false, true, false, false, 500, true, 0},
    {"row 4 never asks maxPosUp, xOnly", false, true, false, true, 500, false, 0},
    {"row 5 at maxPosUp", false, false, true, false, 400, true, 8},
    {"row 5 xOnly", false, false, true, true, 400, true, 0.8f},
    {"row 6", false, false, false, false, 400, true, 8},
    {"row 6 xOnly", false, false, false, true, 450, false, 8},
    {"row 7 just below maxPosUp", false, false, false, false, 399, true, 0},
    {"row 7 xOnly", false, false, true, true, 399, false, 0},
    {"row 7 low without bonus area", false, false, false, true, -700, false, 0},
    {"row 7 low without bonus area, follows", false, false, false, false, -700, true, 0},
};

TEST(FollowCamera, TargetHeightByTheTableRowByRow) {
  for (const CameraCase& c : kCameraCases) {
    PlayWorld p(0);
    p.level->freeView = c.freeView;
    p.level->bonusAreaDown = c.bonusAreaDown;
    p.level->bonusAreaFreeView = c.bonusAreaFreeView;
    p.gm->xOnly = c.xOnly;
    p.gm->maxPosUp = 400;
    p.gm->maxPosDown = c.maxPosDown;
    p.gm->smoothTime = 0;  // lands on the target within a few steps
    // Raising the parent by one unit keeps local and world height apart. A local -600 is 1 - 6 =
    // -5 in the world, so row 4 expects -5 - 8 = -13.
    p.levelRoot->parent()->setLocalPosition({0, 1, 0});
    p.start();
    ASSERT_TRUE(p.gm->player);
    EXPECT_EQ(p.gm->bonusAreaDownView(), c.bonusAreaDown);
    p.gm->player->setLocalPosition({250, c.y, 0});
    p.frames(3);
    const Vec3 pp = p.gm->player->position();
    // The bounds are compared with the local height, but the offset is added to the world height.
    const float expected = c.followsPlayer ? pp.y + c.offset : c.offset;
    const Vec3 cam = p.hub->position();
    EXPECT_NEAR(cam.y, expected, 1e-4) << c.what;
    EXPECT_NEAR(cam.x, 2.5f, 1e-4) << c.what;
    EXPECT_EQ(cam.z, -10) << c.what;
  }
}

TEST(FollowCamera, ConvergesOnAStillPlayerAndKeepsItsDepth) {
  PlayWorld p(0);
  p.gm->maxPosUp = 400;
  p.start();
  // A height of 120 lies below maxPosUp, so the target is the player's own position, -3.5 and 1.2
  // in world units.
  p.gm->player->setLocalPosition({-350, 120, 0});
  const Vec3 target = p.gm->player->position();
  // Larger than any real distance here, so the first comparison passes.
  float lastDistance = 1e9f;
  for (int i = 0; i < 150; ++i) {
    p.frames(1);
    const Vec3 cam = p.hub->position();
    ASSERT_EQ(cam.z, -10);
    const float d = (Vec3{cam.x, cam.y, 0} - Vec3{target.x, target.y, 0}).length();
    ASSERT_LE(d, lastDistance) << "no overshoot: the distance only shrinks";
    lastDistance = d;
  }
  EXPECT_NEAR(p.hub->position().x, target.x, 1e-3);
  EXPECT_NEAR(p.hub->position().y, target.y, 1e-3);
}

TEST(FollowCamera, XOnlyHoldsTheFixedHeights) {
  PlayWorld p(0);
  p.gm->xOnly = true;
  p.gm->maxPosUp = 400;
  p.start();
  for (auto [y, height] :
       {std::pair{-250.0f, 0.0f}, {399.0f, 0.0f}, {400.0f, 8.0f}, {900.0f, 8.0f}}) {
    p.gm->player->setLocalPosition({0, y, 0});
    // The camera goes on from the previous height, and 200 frames let the smoothing settle. 399
    // and 400 show that maxPosUp itself already counts as high.
    p.frames(200);
    EXPECT_NEAR(p.hub->position().y, height, 1e-3) << y;
  }
}

TEST(GameMasterOps, ButtonSoundAndJump) {
  PlayWorld p(0);
  p.start();
  p.gm->BtnSnd();
  EXPECT_EQ(p.sounds[10]->playCount(), 1);
  int others = 0;
  // Adds up the other sounds, so that a button press playing more than number 10 is noticed.
  for (std::size_t i = 0; i < p.sounds.size(); ++i)
    if (i != 10) others += p.sounds[i]->playCount();
  EXPECT_EQ(others, 0);

  auto& controller = p.gm->player->add<game::CharacterController2D>();
  controller.setEnabled(false);
  controller.grounded = true;  // a jump is only taken from the ground
  EXPECT_FALSE(controller.jumpButton);
  // Jump reaches the controller on the spawned player even while that component is switched off.
  // No frame follows, so the flag is read just as Jump left it.
  p.gm->Jump();
  EXPECT_TRUE(controller.jumpButton);
}

TEST(GameMasterOps, TheResetRunsAtEveryEnable) {
  PlayWorld p(0);
  p.start();
  // Each value differs from what the reset writes, so a field that was left out would show.
  p.gm->levelComplete = true;
  p.gm->mult = 4;
  p.gm->diamondsRewarded = 1;
  p.gm->scoreCount = 900;
  p.gm->scoreFloat = 12;
  p.gm->fadeMusic = true;
  p.gm->starsCount = 2;
  p.gm->setEnabled(false);
  p.gm->setEnabled(true);
  EXPECT_FALSE(p.gm->levelComplete);
  EXPECT_EQ(p.gm->mult, 1);
  // The reset restores the base of 5 diamonds that a first completion pays before any score bonus.
  EXPECT_EQ(p.gm->diamondsRewarded, 5);
  EXPECT_EQ(p.gm->scoreCount, 0);
  EXPECT_EQ(p.gm->scoreFloat, 0);
  EXPECT_FALSE(p.gm->fadeMusic);
  EXPECT_EQ(p.gm->starsCount, 2) << "the stars are left alone";
}

}  // namespace
