#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "game/play/play_fixture.h"
#include "game/player/character_controller.h"

using testplay::PlayWorld;

namespace {

TEST(MinionsDataChain, CreaturesCollectedInOneStepArePlacedInListOrder) {
  PlayWorld p(5);
  p.start();
  p.collect({3, 1});  // touched in this order, in the same step
  EXPECT_EQ(p.slotOf(1), 0);
  EXPECT_EQ(p.slotOf(3), 1);
  EXPECT_EQ(p.creatures[1]->curMinion, 1);
  EXPECT_EQ(p.creatures[3]->curMinion, 2);
  p.collect({0});
  EXPECT_EQ(p.slotOf(0), 2);
  EXPECT_EQ(p.creatures[0]->curMinion, 3);
  EXPECT_EQ(p.slotOf(2), -1);
  EXPECT_EQ(p.creatures[2]->curMinion, 0);
}

TEST(MinionsDataChain, ALostMemberTakesEveryOneBehindItAlong) {
  PlayWorld p(4);
  p.start();
  for (int i : {0, 1, 2, 3}) p.collect({i});  // chain A, B, C, D
  p.creatures[1]->lostMinion = true;          // B is hit
  p.frames(1);
  EXPECT_EQ(p.slotOf(0), 0);
  EXPECT_EQ(p.creatures[0]->curMinion, 1);
  EXPECT_FALSE(p.creatures[0]->lostMinion);
  for (int i : {1, 2, 3}) {
    EXPECT_EQ(p.slotOf(i), -1) << i;
    EXPECT_TRUE(p.creatures[i]->lostMinion) << i;
  }
  for (std::size_t k = 1; k < 4; ++k) EXPECT_FALSE(p.roster->minionsCollected[k]) << k;
  p.frames(1);  // each lost creature's own step lets go of the chain
  for (int i : {1, 2, 3}) {
    EXPECT_FALSE(p.creatures[i]->isCollected) << i;
    EXPECT_EQ(p.creatures[i]->curMinion, 0) << i;
    EXPECT_EQ(p.creatures[i]->smoothTime, 1000) << i;
  }
}

TEST(MinionsDataChain, ADeliveryRightAfterALossCarriesOnlyTheMembersAhead) {
  PlayWorld p(3);
  p.start();
  for (int i : {0, 1, 2}) p.collect({i});
  p.creatures[1]->lostMinion = true;
  p.frames(1);
  p.deliver();
  EXPECT_EQ(p.roster->finishedMinions, 1);
  EXPECT_EQ(p.roster->score, 100);
  EXPECT_FALSE(p.creatures[2]->finish);
}

// A hazard knocks a member loose in the very step in which the chain reaches the portal: that
// creature is not counted delivered (it never flies in, and would otherwise be delivered a second
// time from inside the chain once collected again, so that the level could never complete).
TEST(MinionsDataDelivery, AMemberKnockedLooseInTheDeliveryStepStaysLoose) {
  PlayWorld p(3);
  auto& playerBox = p.taggedBox("PlayerTouch", "Player");
  p.start();
  for (int i : {0, 1, 2}) p.collect({i});
  p.creatures[1]->lostMinion = true;
  p.deliver();
  EXPECT_EQ(p.roster->finishedMinions, 2);
  EXPECT_EQ(p.roster->score, 400);
  EXPECT_FALSE(p.creatures[1]->finish);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_FALSE(p.roster->minionsCollected[k]) << k;
  p.frames(1);
  EXPECT_FALSE(p.creatures[1]->isCollected);
  EXPECT_EQ(p.creatures[1]->curMinion, 0);

  p.creatures[1]->onTriggerEnter(playerBox);
  p.frames(1);
  EXPECT_EQ(p.slotOf(1), 0);
  EXPECT_EQ(p.creatures[1]->curMinion, 1);
  p.frames(30);
  EXPECT_EQ(p.slotOf(1), 0) << "still in the chain, not flying in on its own";
  EXPECT_EQ(p.creatures[1]->curMinion, 1);
  EXPECT_EQ(p.roster->completionRequests(), 0);
  p.deliver();
  EXPECT_EQ(p.roster->finishedMinions, 3);
  p.frames(30);
  EXPECT_GT(p.roster->completionRequests(), 0);
}

// The chain is delivered in the step in which the player's teleport moves it: each creature's
// step is the teleport's, which ends before the delivery order is read. The order waits for the
// next step; meanwhile the creature is not placed in the chain again.
TEST(MinionsDataDelivery, ADeliveryDuringATeleportIsCarriedOutOnce) {
  PlayWorld p(2);
  p.start();
  p.collect({0, 1});
  for (auto* c : p.creatures) c->teleport = true;
  p.deliver();
  EXPECT_EQ(p.roster->finishedMinions, 2);
  p.frames(3);
  for (int i : {0, 1}) {
    EXPECT_EQ(p.slotOf(i), -1) << i;
    EXPECT_FALSE(p.creatures[i]->isCollected) << i;
    EXPECT_FALSE(p.creatures[i]->finish) << i;
    EXPECT_EQ(p.creatures[i]->curMinion, 0) << i;
  }
  p.deliver();
  EXPECT_EQ(p.roster->finishedMinions, 2);
  p.frames(30);
  EXPECT_GT(p.roster->completionRequests(), 0);
}

TEST(MinionsDataChain, ReCollectionTakesTheFirstFreeSlot) {
  PlayWorld p(4);
  auto& playerBox = p.taggedBox("PlayerTouch", "Player");
  auto touch = [&](int i) {
    p.creatures[i]->onTriggerEnter(playerBox);
    p.frames(1);
  };
  p.start();
  touch(0);
  touch(1);                           // chain A, B
  p.creatures[0]->lostMinion = true;  // the head is hit: both leave
  p.frames(2);
  EXPECT_EQ(p.slotOf(0), -1);
  EXPECT_EQ(p.slotOf(1), -1);

  // Touched again, a lost creature is taken back and gets the first slot.
  touch(1);
  EXPECT_FALSE(p.creatures[1]->lostMinion);
  EXPECT_TRUE(p.creatures[1]->isCollected);
  EXPECT_EQ(p.slotOf(1), 0);
  EXPECT_EQ(p.creatures[1]->curMinion, 1);

  // After the tail is lost, the next one collected fills the first gap.
  touch(2);
  touch(3);  // chain B, C, D
  p.creatures[2]->lostMinion = true;
  p.frames(2);
  EXPECT_EQ(p.slotOf(1), 0);
  EXPECT_EQ(p.slotOf(2), -1);
  EXPECT_EQ(p.slotOf(3), -1);
  touch(0);
  EXPECT_EQ(p.slotOf(0), 1);
  EXPECT_EQ(p.creatures[0]->curMinion, 2);
  touch(3);
  EXPECT_EQ(p.slotOf(3), 2);
  EXPECT_EQ(p.creatures[3]->curMinion, 3);
}

TEST(MinionsDataChain, ContactsOnlyActInTheMatchingState) {
  PlayWorld p(2);
  p.start();
  auto& enemyBox = p.taggedBox("Hazard", "Enemy");
  auto& playerBox = p.taggedBox("PlayerTouch", "Player");

  game::MinionBehaviour& w = *p.creatures[0];
  w.onTriggerEnter(enemyBox);  // waiting: a hazard does nothing
  EXPECT_FALSE(w.lostMinion);
  EXPECT_FALSE(w.isCollected);

  w.onTriggerEnter(playerBox);
  EXPECT_TRUE(w.isCollected);
  EXPECT_EQ(p.pop->playCount(), 1) << "the pick-up pops at once";
  p.frames(1);
  w.onTriggerEnter(playerBox);  // already following: nothing more
  EXPECT_EQ(p.pop->playCount(), 1);
  EXPECT_EQ(w.curMinion, 1);

  w.onTriggerEnter(enemyBox);
  EXPECT_TRUE(w.lostMinion);
  EXPECT_FALSE(w.isCollected);
  EXPECT_EQ(w.smoothTime, 1000);
  w.onTriggerEnter(enemyBox);  // lost: a second hit changes nothing
  EXPECT_TRUE(w.lostMinion);
}

struct DeliveryCase {
  std::vector<int> batches;
  int score;
};

TEST(MinionsDataDelivery, ScoreIsTheSquareOfEachDelivery) {
  for (const DeliveryCase& c : {DeliveryCase{{3, 2}, 900 + 400}, DeliveryCase{{5}, 2500},
                                DeliveryCase{{1, 1, 1, 1, 1}, 500}, DeliveryCase{{4, 1}, 1700}}) {
    PlayWorld p(5);
    p.start();
    int next = 0;
    for (int n : c.batches) {
      for (int i = 0; i < n; ++i) p.creatures[next++]->isCollected = true;
      p.frames(1);
      p.deliver();
      EXPECT_EQ(p.roster->stackedMinions, 0);
      EXPECT_FALSE(p.roster->finish);
    }
    EXPECT_EQ(p.roster->score, c.score);
    EXPECT_EQ(p.roster->finishedMinions, 5);
    EXPECT_EQ(p.minionsText->text, "Wobblets: 5/ 5");
    EXPECT_EQ(p.scoreText->text, "Score: " + std::to_string(c.score));
  }
}

TEST(MinionsDataDelivery, DeliveredCreaturesHandOverToTheFlyIn) {
  PlayWorld p(3);
  p.start();
  p.collect({0, 2});
  p.deliver();
  for (std::size_t k = 0; k < 3; ++k) EXPECT_FALSE(p.roster->minionsCollected[k]);
  p.frames(1);  // by now each creature's own step has acted on the order
  for (int i : {0, 2}) {
    EXPECT_FALSE(p.creatures[i]->finish);
    EXPECT_FALSE(p.creatures[i]->isCollected);
    EXPECT_EQ(p.creatures[i]->curMinion, 0);
    EXPECT_EQ(p.creatures[i]->smoothTime, 1000);
  }
  EXPECT_FALSE(p.creatures[1]->finish);
  EXPECT_EQ(p.sounds[5]->playCount(), 1) << "portal sound";
}

TEST(MinionsDataDelivery, AnEmptyChainDeliversNothing) {
  PlayWorld p(3);
  p.start();
  p.deliver();
  EXPECT_FALSE(p.roster->finish);
  EXPECT_EQ(p.roster->score, 0);
  EXPECT_EQ(p.roster->popSFX, 0);
  EXPECT_EQ(p.roster->routineCount(), 0u);
  EXPECT_EQ(p.sounds[5]->playCount(), 0);
}

TEST(MinionsDataDelivery, PortalPopsOnePerCreatureFromFourTenthsOfASecond) {
  PlayWorld p(3);
  p.start();
  p.collect({0, 1, 2});
  p.deliver();  // delivery step at game time 0.06
  EXPECT_EQ(p.roster->popSFX, 3);
  const int before = p.pop->playCount();
  p.frames(19);  // 0.44: the first pop is due at 0.46
  EXPECT_EQ(p.pop->playCount(), before);
  p.frames(1);
  EXPECT_EQ(p.pop->playCount(), before + 1);
  EXPECT_GE(p.pop->pitch, 0.8f);
  EXPECT_LE(p.pop->pitch, 1.2f);
  p.frames(5);
  EXPECT_EQ(p.pop->playCount(), before + 2);
  p.frames(5);
  EXPECT_EQ(p.pop->playCount(), before + 3);
  p.frames(20);
  EXPECT_EQ(p.pop->playCount(), before + 3);
  EXPECT_EQ(p.roster->popSFX, 0);
  EXPECT_EQ(p.roster->routineCount(), 0u);
}

TEST(MinionsDataCompletion, RequestedHalfASecondAfterTheLastDeliveryAndSoundsOnce) {
  PlayWorld p(2);
  p.start();
  p.collect({0, 1});
  p.deliver();  // the completion check of this step schedules LevelComplete at +0.5 s
  EXPECT_FALSE(p.gm->levelComplete);
  p.frames(24);
  EXPECT_FALSE(p.gm->levelComplete);
  p.frames(1);
  EXPECT_TRUE(p.gm->levelComplete);
  EXPECT_EQ(p.sounds[6]->playCount(), 0);
  EXPECT_FALSE(p.gm->fadeMusic);
  p.frames(39);  // 1.28 s after the delivery
  EXPECT_EQ(p.sounds[6]->playCount(), 0);
  p.frames(1);
  EXPECT_EQ(p.sounds[6]->playCount(), 1);
  EXPECT_TRUE(p.gm->fadeMusic);
  EXPECT_TRUE(p.roster->finishSFX);
  // The request comes every step until the window shows, which the level controller opens
  // 0.5 s after handling the first one; the sound comes once.
  p.frames(100);
  EXPECT_EQ(p.sounds[6]->playCount(), 1);
  EXPECT_TRUE(p.levelCompleteWin->activeSelf());
  EXPECT_GE(p.roster->completionRequests(), 20);

  p.levelCompleteWin->setActive(true);
  const int requests = p.roster->completionRequests();
  p.gm->levelComplete = false;
  p.frames(50);
  EXPECT_FALSE(p.gm->levelComplete) << "no request while the window shows";
  EXPECT_EQ(p.roster->completionRequests(), requests);
}

TEST(MinionsDataCompletion, NeverWithoutCreaturesOrBeforeAllAreDelivered) {
  PlayWorld empty(0);
  empty.start();
  empty.deliver();
  empty.frames(100);
  EXPECT_FALSE(empty.gm->levelComplete);
  EXPECT_EQ(empty.minionsText->text, "Wobblets: 0/ 0");

  PlayWorld some(3);
  some.start();
  some.collect({0, 1});
  some.deliver();
  some.frames(100);
  EXPECT_FALSE(some.gm->levelComplete);
  EXPECT_EQ(some.minionsText->text, "Wobblets: 2/ 3");
}

TEST(MinionsDataCompletion, HeldBackWhileThePlayerIsHit) {
  PlayWorld p(2);
  p.start();
  auto& controller = p.gm->player->add<game::CharacterController2D>();
  controller.setEnabled(false);  // only its hit flag matters here
  controller.dealDamage = true;
  p.collect({0, 1});
  p.deliver();
  p.frames(60);
  EXPECT_FALSE(p.gm->levelComplete);
  controller.dealDamage = false;
  p.frames(25);  // the first request is scheduled by the first of these steps
  EXPECT_FALSE(p.gm->levelComplete);
  p.frames(1);
  EXPECT_TRUE(p.gm->levelComplete);
}

TEST(MinionsDataCounters, WrittenFromTheFirstRosterStepOnly) {
  PlayWorld p(4);
  p.minionsText->text = "untouched";
  p.start();  // set-up happens in this frame's late step, after the roster's step
  EXPECT_EQ(p.minionsText->text, "untouched");
  p.frames(1);
  EXPECT_EQ(p.minionsText->text, "Wobblets: 0/ 4");
  EXPECT_EQ(p.scoreText->text, "Score: 0");
}

TEST(MinionsDataCounters, ScoreRunsDownWhileTheCompletionWindowShows) {
  PlayWorld p(1);
  p.world.time().setFixedStep(1.0 / 64);  // binary fractions: the clock reaches 70 exactly
  auto frame = [&p] { p.world.frame(1.0f / 64); };
  frame();
  p.roster->score = 2500;
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(p.roster->score, 2500) << "no drain without the window";
  while (p.world.time().clockExact() < 70 - 1.0 / 64) frame();
  p.levelCompleteWin->setActive(true);
  frame();  // the roster step at t = 70
  EXPECT_EQ(p.world.time().clockExact(), 70.0);
  EXPECT_EQ(p.roster->score, 2250);
  EXPECT_EQ(p.scoreText->text, "Score: 2250");
}

}  // namespace
