// The names the authored scenes and templates rely on: component types, their fields and the
// operations that controls and delayed calls name, and the periodic hooks each type runs on.
// A misspelt or missing name fails only at load or when a control is pressed, so it is pinned
// here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/type_info.h"
#include "game/register.h"

using namespace eng;

namespace {

// The hook constants are combined with | and tested with &, so a row can state several at once:
// kStep | kLate means both the physics step and the late frame, and 0 means none of the three.
constexpr std::uint32_t kFrame = kHookFrame, kStep = kHookStep, kLate = kHookLateFrame;
// Mask of the hooks that are compared exactly. Hooks outside it, such as kHookEnable or
// kHookTriggerEnter, are only checked for presence, so a type may gain one of those without its
// row changing, while a new or dropped periodic hook makes the test fail.
constexpr std::uint32_t kPeriodic = kFrame | kStep | kLate;

// One row of the table for one registered type. The rows are filled by position, and the last two
// members have the same integer type, so swapping them in a row still compiles and only shows up
// as a failed or weakened check.
struct Expected {
  // Looked up by exact spelling, so it has to be the registered name even where that differs from
  // usual spelling. It points at a string literal, which outlives the table.
  const char* type;
  // Each name here must exist on the type, but the reverse is not checked: a registered field that
  // is absent from the list goes unnoticed. An empty list, as for Spark, checks no field.
  std::vector<const char*> fields;
  // Operations are looked up by bare name, without parentheses. As with fields, the list is a
  // minimum and not a full inventory.
  std::vector<const char*> ops;
  // Zero is a real claim here: LevelManager has 0, so giving it any periodic hook fails the test.
  std::uint32_t periodic;  // exactly these of every frame / physics step / late frame
  // Zero claims nothing here, since masking with 0 gives 0 for whatever the type has registered.
  std::uint32_t required;  // at least these of the other hooks
};

// Returns a reference to a table that is built on the first call and lives until the program ends,
// so the loop in the test can walk it without copying the nested vectors.
const std::vector<Expected>& expected() {
  static const std::vector<Expected> table = {
      {"GameMaster",
       {"playerPrefab",
        "player",
        "smoothTime",
        "xOnly",
        "playerSpawnPos",
        "curLevel",
        "minionsCount",
        "diamondsText",
        "reloadLevel",
        "levelComplete",
        "levelCompleteWin",
        "resart",
        "resartForAds",
        "requestReward",
        "requestRewardX2",
        "rewardMult",
        "mult",
        "multTxt",
        "multFill",
        "colx2",
        "colx4",
        "diamondsAdded",
        "multMask",
        "addedTxt",
        "diamondsPlus",
        "scoreCount",
        "scoreFloat",
        "starsCount",
        "levelManager",
        "diamondsRewarded",
        "freeView",
        "maxPosUp",
        "maxPosDown",
        "bonusAreaFreeView",
        "pauseGame",
        "pauseWin",
        "fadeMusic",
        "musicVol",
        "sfxVol"},
       {"BtnSnd", "Jump", "MusicVolDown", "MusicVolUp", "SFXVolDown", "SFXVolUp", "PauseGame",
        "UnfadeMusic", "ShowLC", "NextLev", "LevCompleteMenu", "Menu", "ReloadScene",
        "RequestReward", "RequestRewardX2"},
       kFrame | kStep | kLate,
       kHookEnable},
      {"LevelManager", {"level", "curLev", "mainCam"}, {}, 0, kHookEnable},
      {"MinionsList",
       {"portal", "minions", "playerSpawnPos", "maxScore", "bonusAreaDown", "freeView",
        "bonusAreaFreeView", "bgCol"},
       {},
       0,
       kHookFirstFrame},
      {"CharacterController2D",
       {"speed",      "walkAcceleration", "airAcceleration", "groundDeceleration",
        "jumpHeight", "boxCollider",      "isJumping",       "velocity",
        "joystick",   "jumpButton",       "dealDamage",      "damageAnim",
        "anim",       "gameMaster",       "moveDown",        "tpPos",
        "grounded",   "springHeight",     "rbRemove",        "dmgsnd",
        "playChoir",  "turboSFX"},
       {"Jump", "ReloadScene"},
       kFrame,
       kHookCreate | kHookEnable},
      {"LeftJoystick",
       {"joystickStaysInFixedPosition", "joystickHandleDistance", "bgImage", "joystickKnobImage",
        "posLeft", "posRight", "posDown", "joystickKnobDisplay", "inputVector", "unNormalizedInput",
        "bgImageStartPosition"},
       {},
       kFrame,
       kHookFirstFrame},
      {"MinionBehaviour",
       {"player", "gameMaster", "smoothTime", "velocity", "isCollected", "curMinion", "pos",
        "smoothMult", "lostMinion", "finish", "teleport"},
       {},
       kStep | kLate,
       kHookEnable | kHookTriggerEnter},
      {"FinishFollow",
       {"target", "smoothTime", "velocity", "shrink", "img"},
       {"ScaleDown"},
       kStep,
       kHookEnable},
      {"MinionsData",
       {"minionsList", "gameMaster", "minionsCollected", "finish", "score", "finishedMinions",
        "stackedMinions", "playerSpawned", "popSFX", "finishSFX"},
       {"LevelComplete", "LCSFX"},
       kStep | kLate,
       kHookEnable},
      {"PortalAnim", {"hide", "scaleOpen", "part1", "part2", "arrow"}, {"ShowHide"}, kStep, 0},
      {"WobbletSFX", {"wobblet", "rnd"}, {"PlaySFX", "Cheer"}, 0, 0},
      {"SFXRND", {"wobblet", "rnd"}, {"PlaySFX"}, 0, 0},
      {"SaveData",
       {"curLev", "musicVol", "sfxVol", "curDate", "lastCheckDate", "dailyStreak", "diamonds"},
       {},
       kFrame,
       kHookCreate | kHookEnable},
      {"DailyReward",
       {"curDate", "day1", "day2", "day3", "day4", "day5", "reward", "diamonds", "diamondsAdded",
        "rewardInt", "claim", "hideClaimBtn", "hideWin", "rewardClaimed"},
       {"ClaimReward", "Claim"},
       kStep,
       kHookFirstFrame},
      // Its frame hook runs a text shown while game time stands still.
      {"DiamondsAdded",
       {"txt", "delay", "disappear", "plusCol", "minusCol", "curCol"},
       {"Hide", "Disable"},
       kStep | kFrame,
       kHookEnable},
      {"CarriedCredit", {"label", "gain"}, {}, kFrame, 0},
      {"StarsAnim", {"mainCam", "curStar", "spr"}, {}, kFrame, kHookEnable},
      {"Fade",
       {"delayFadeOut", "startFadeOut", "startFadeIn", "delayFadeIn", "fadeIn"},
       {"ActivateFadeOut"},
       kStep,
       kHookFirstFrame},
      {"MultRandom", {"mult"}, {}, 0, kHookEnable},
      {"Snake",
       {"venomTemplate", "part", "spawnPart", "snakeBite"},
       {"SpawnVenom", "SnakeBite"},
       kFrame,
       kHookFirstFrame},
      {"Electricity", {"shock", "inv"}, {}, 0, kHookFirstFrame},
      {"SteamPipe",
       {"steamIdle", "steamAnim", "steam1", "steam2", "delay", "steamIdlePos1", "steamIdlePos2",
        "steamIdlePos"},
       {},
       kStep,
       kHookFirstFrame},
      {"Press",
       {"posUp", "posDown", "speedUp", "speedDown", "down", "gear1", "gear2", "gear1speedUp",
        "gear1speedDown", "gear2speedUp", "gear2speedDown"},
       {},
       kStep,
       0},
      {"DroneEye", {"speed", "target", "lockPoint"}, {}, kStep, 0},
      {"DroneAnim", {"obj"}, {}, kStep, 0},
      {"SpringAnim",
       {"springIdle", "springPressed", "press", "part1", "part2"},
       {"Idle"},
       kFrame,
       kHookFirstFrame},
      {"Teleport", {"tp2", "active", "spark"}, {"Spark", "SparkInst"}, 0, kHookEnable},
      {"MovementPath", {"PathType", "movementDirection", "movingTo", "PathSequence"}, {}, 0, 0},
      {"FollowPath", {"Type", "MyPath", "Speed", "MaxDistanceToGoal"}, {}, kStep, kHookFirstFrame},
      {"BounceMovement",
       {"pos", "pos2", "jumpPos", "player", "collidingPl", "jump"},
       {"Land"},
       kStep,
       kHookCollisionEnter},
      {"BounceMovement1", {"pos", "pos2", "speed"}, {}, kStep, 0},
      {"PingPongRot", {"pos", "pos2", "speed"}, {}, kStep, 0},
      {"Rot", {"rotationsPerMinute", "fillAnim", "fillTo"}, {}, kFrame, kHookFirstFrame},
      {"Diamond",
       {"collectDiamond", "gameMaster", "spark"},
       {"Check"},
       kFrame,
       kHookEnable | kHookTriggerEnter},
      {"Spark", {}, {}, 0, kHookStateEntered},
      {"ScaleTP", {"scaleUp"}, {"Up", "Hide"}, kStep, kHookEnable},
      {"CloudsLimits", {"spawnPos", "finalPos"}, {}, 0, 0},
      {"Cloud", {"speed", "spawnPos", "finalPos"}, {}, kStep, kHookFirstFrame},
      {"BeeFlip",
       {"prevLoc", "scaleFlip", "startScaleX", "invertedScaleX"},
       {},
       kStep,
       kHookFirstFrame},
      {"PulsingScale", {"pos", "pos2", "speed"}, {}, kStep, 0},
      {"ScaleNoteAnimation", {"speed", "amount", "x", "y"}, {}, kStep, 0},
      {"LineRend", {"lineRnd"}, {}, kFrame, kHookFirstFrame},
  };
  return table;
}

// Walks the table once and compares each row with the type registry. A missing type ends the test
// at once, because its info is dereferenced next; missing fields, operations and hooks are
// collected, so a single run reports them all up to that point.
TEST(AuthoredNames, TypesFieldsOperationsAndHooks) {
  // Has to come before the first lookup, as the rows are checked against what this registers.
  game::registerGameTypes();
  for (const Expected& e : expected()) {
    const TypeInfo* info = types().find(e.type);
    // A fatal check: it returns from the test body, so the rows after the missing type are not
    // looked at in that run.
    ASSERT_NE(info, nullptr) << e.type << " is not registered";
    // The message joins type and field, so a misspelt entry is reported as, for example,
    // "Rot.fillTo".
    for (const char* f : e.fields) EXPECT_NE(info->field(f), nullptr) << e.type << "." << f;
    for (const char* op : e.ops) EXPECT_NE(info->op(op), nullptr) << e.type << "." << op << "()";
    // Masking first drops the lifecycle and contact hooks, then equality catches both directions.
    // MinionsData expects kStep | kLate: losing kLate fails, and so does gaining kFrame.
    EXPECT_EQ(info->hooks & kPeriodic, e.periodic) << e.type << ": per-frame/step/late hooks";
    // Masking with the required bits themselves ignores extras. CharacterController2D needs
    // kHookCreate | kHookEnable; with only one of them the masked value differs from the row and
    // the check fails.
    EXPECT_EQ(info->hooks & e.required, e.required) << e.type << ": lifecycle or contact hooks";
  }
}

}  // namespace
