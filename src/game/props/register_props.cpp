// What each component type of this folder says about itself: its authored fields and
// operations. The field codecs are heavy to compile, so these files alone include them.
#include "engine/core/reflect.h"
#include "game/props/bounce_movement.h"
#include "game/props/decor.h"
#include "game/props/diamond.h"
#include "game/props/follow_path.h"
#include "game/props/hazards.h"
#include "game/props/movement_path.h"
#include "game/props/prop_sound.h"
#include "game/props/scale_tp.h"

namespace game {

// The positions are local. player may stay empty, since onStep finds it by tag. collidingPl and
// jump are running state, and Land is the delayed call that ends a leap.
void BounceMovement::describe(eng::TypeBuilder<BounceMovement>& t) {
  t.field("pos", &BounceMovement::pos)
      .field("pos2", &BounceMovement::pos2)
      .field("jumpPos", &BounceMovement::jumpPos)
      .field("player", &BounceMovement::player)
      .field("collidingPl", &BounceMovement::collidingPl)
      .field("jump", &BounceMovement::jump)
      .op("Land", &BounceMovement::Land);
}

// Both ends are local positions. The default speed of 0 holds the object still.
void BounceMovement1::describe(eng::TypeBuilder<BounceMovement1>& t) {
  t.field("pos", &BounceMovement1::pos)
      .field("pos2", &BounceMovement1::pos2)
      .field("speed", &BounceMovement1::speed);
}

// pos and pos2 hold world Euler angles here, not positions.
void PingPongRot::describe(eng::TypeBuilder<PingPongRot>& t) {
  t.field("pos", &PingPongRot::pos)
      .field("pos2", &PingPongRot::pos2)
      .field("speed", &PingPongRot::speed);
}

// fillTo is set to 1 on the first frame whatever was authored. Ten rotations per minute turn the
// object 60 degrees a second.
void Rot::describe(eng::TypeBuilder<Rot>& t) {
  t.field("rotationsPerMinute", &Rot::rotationsPerMinute)
      .field("fillAnim", &Rot::fillAnim)
      .field("fillTo", &Rot::fillTo);
}

// Both are local x values for the clouds under this parent. spawnPos belongs below finalPos, or a
// cloud moving right would wrap on every step.
void CloudsLimits::describe(eng::TypeBuilder<CloudsLimits>& t) {
  t.field("spawnPos", &CloudsLimits::spawnPos).field("finalPos", &CloudsLimits::finalPos);
}

// speed is distance per physics step, not per second. Limits on the parent replace the two
// authored here.
void Cloud::describe(eng::TypeBuilder<Cloud>& t) {
  t.field("speed", &Cloud::speed)
      .field("spawnPos", &Cloud::spawnPos)
      .field("finalPos", &Cloud::finalPos);
}

// Only scaleFlip is a lasting setting; the first frame overwrites the other three.
void BeeFlip::describe(eng::TypeBuilder<BeeFlip>& t) {
  t.field("prevLoc", &BeeFlip::prevLoc)
      .field("scaleFlip", &BeeFlip::scaleFlip)
      .field("startScaleX", &BeeFlip::startScaleX)
      .field("invertedScaleX", &BeeFlip::invertedScaleX);
}

// pos and pos2 are scales. Both default to 1, so an unset component holds its object at full size.
void PulsingScale::describe(eng::TypeBuilder<PulsingScale>& t) {
  t.field("pos", &PulsingScale::pos)
      .field("pos2", &PulsingScale::pos2)
      .field("speed", &PulsingScale::speed);
}

// x and y are results, rewritten on each step from speed and amount.
void ScaleNoteAnimation::describe(eng::TypeBuilder<ScaleNoteAnimation>& t) {
  t.field("speed", &ScaleNoteAnimation::speed)
      .field("amount", &ScaleNoteAnimation::amount)
      .field("x", &ScaleNoteAnimation::x)
      .field("y", &ScaleNoteAnimation::y);
}

// lineRnd is looked up on the object itself in the first frame. An empty end leaves its side of
// the line unmoved.
void LineRend::describe(eng::TypeBuilder<LineRend>& t) {
  t.field("firstEnd", &LineRend::firstEnd)
      .field("secondEnd", &LineRend::secondEnd)
      .field("lineRnd", &LineRend::lineRnd);
}

// Setting collectDiamond has the same effect as a touch: the next frame pays out. gameMaster is
// looked up again on each enable.
void Diamond::describe(eng::TypeBuilder<Diamond>& t) {
  t.field("collectDiamond", &Diamond::collectDiamond)
      .field("gameMaster", &Diamond::gameMaster)
      .field("spark", &Diamond::spark)
      .op("Check", &Diamond::Check);
}

// The cursor is left out because the first frame builds it from MyPath.
void FollowPath::describe(eng::TypeBuilder<FollowPath>& t) {
  t.field("Type", &FollowPath::Type)
      .field("MyPath", &FollowPath::MyPath)
      .field("Speed", &FollowPath::Speed)
      .field("MaxDistanceToGoal", &FollowPath::MaxDistanceToGoal);
}

// part is pointed at each new venom copy's particles. The first frame raises spawnPart, so a snake
// starts by spitting. The two operations are its delayed calls.
void Snake::describe(eng::TypeBuilder<Snake>& t) {
  t.field("venomTemplate", &Snake::venomTemplate)
      .field("part", &Snake::part)
      .field("spawnPart", &Snake::spawnPart)
      .field("snakeBite", &Snake::snakeBite)
      .op("SpawnVenom", &Snake::SpawnVenom)
      .op("SnakeBite", &Snake::SnakeBite);
}

// inv swaps the two halves of the 4 s cycle.
void Electricity::describe(eng::TypeBuilder<Electricity>& t) {
  t.field("shock", &Electricity::shock).field("inv", &Electricity::inv);
}

// steamIdlePos is the working target, overwritten from the other two in turn, and only its y is
// used.
void SteamPipe::describe(eng::TypeBuilder<SteamPipe>& t) {
  t.field("steamIdle", &SteamPipe::steamIdle)
      .field("steamAnim", &SteamPipe::steamAnim)
      .field("steam1", &SteamPipe::steam1)
      .field("steam2", &SteamPipe::steam2)
      .field("delay", &SteamPipe::delay)
      .field("steamIdlePos1", &SteamPipe::steamIdlePos1)
      .field("steamIdlePos2", &SteamPipe::steamIdlePos2)
      .field("steamIdlePos", &SteamPipe::steamIdlePos);
}

// posUp and posDown are local heights and need a gap of more than 4, because the turning zones
// reach 2 units in from each end. Gear speeds are in rotations per minute.
void Press::describe(eng::TypeBuilder<Press>& t) {
  t.field("posUp", &Press::posUp)
      .field("posDown", &Press::posDown)
      .field("speedUp", &Press::speedUp)
      .field("speedDown", &Press::speedDown)
      .field("down", &Press::down)
      .field("gear1", &Press::gear1)
      .field("gear2", &Press::gear2)
      .field("gear1speedUp", &Press::gear1speedUp)
      .field("gear1speedDown", &Press::gear1speedDown)
      .field("gear2speedUp", &Press::gear2speedUp)
      .field("gear2speedDown", &Press::gear2speedDown);
}

// target may stay empty, as the player is then found by tag. lockPoint is half the side of the
// square and must not be negative.
void DroneEye::describe(eng::TypeBuilder<DroneEye>& t) {
  t.field("speed", &DroneEye::speed)
      .field("target", &DroneEye::target)
      .field("lockPoint", &DroneEye::lockPoint);
}

// obj is read in its own parent's space, so a local x of 3 there becomes -3 here.
void DroneAnim::describe(eng::TypeBuilder<DroneAnim>& t) { t.field("obj", &DroneAnim::obj); }

// The sprites matter only if the object had an image on the first frame. Idle clears press.
void SpringAnim::describe(eng::TypeBuilder<SpringAnim>& t) {
  t.field("springIdle", &SpringAnim::springIdle)
      .field("springPressed", &SpringAnim::springPressed)
      .field("press", &SpringAnim::press)
      .field("part1", &SpringAnim::part1)
      .field("part2", &SpringAnim::part2)
      .op("Idle", &SpringAnim::Idle);
}

// Enabling the pad sets active to true again, whatever was authored. Spark waits 0.1 s before
// placing the spark; SparkInst places it at once.
void Teleport::describe(eng::TypeBuilder<Teleport>& t) {
  t.field("tp2", &Teleport::tp2)
      .field("active", &Teleport::active)
      .field("spark", &Teleport::spark)
      .op("Spark", &Teleport::Spark)
      .op("SparkInst", &Teleport::SparkInst);
}

// movingTo is the starting index and changes as followers walk. movementDirection should be 1 or
// -1; a linear path sets it again at its ends, a loop keeps it.
void MovementPath::describe(eng::TypeBuilder<MovementPath>& t) {
  t.field("PathType", &MovementPath::PathType)
      .field("movementDirection", &MovementPath::movementDirection)
      .field("movingTo", &MovementPath::movingTo)
      .field("PathSequence", &MovementPath::PathSequence);
}

// when is compared as exact text, so an unlisted word plays nothing.
void PropSound::describe(eng::TypeBuilder<PropSound>& t) {
  t.field("when", &PropSound::when)
      .field("watch", &PropSound::watch)
      .field("hearing", &PropSound::hearing);
}

void ScaleTP::describe(eng::TypeBuilder<ScaleTP>& t) {
  t.field("scaleUp", &ScaleTP::scaleUp);
  t.op("Up", &ScaleTP::Up).op("Hide", &ScaleTP::Hide);
}

}  // namespace game
