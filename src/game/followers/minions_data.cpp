#include "game/followers/minions_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "engine/audio/audio_source.h"
#include "engine/ui/widgets.h"
#include "game/common/hub.h"
#include "game/common/vibration.h"
#include "game/followers/minion_behaviour.h"
#include "game/play/game_master.h"
#include "game/play/minions_list.h"
#include "game/player/character_controller.h"

namespace game {
namespace {

// Room for the longest counter line ("Wobblets: 2147483647/ 18446744073709551615"), so that
// writing the counters every step does not allocate.
constexpr std::size_t kCounterRoom = 48;

}  // namespace

void MinionsData::reserveRoom() {
  reserveRoutines(2);
  textBuf_.reserve(kCounterRoom);
}

void MinionsData::onEnable() {
  reserveRoom();
  playerSpawned = false;
  finishSFX = false;
  finishedMinions = 0;
  stackedMinions = 0;
  gameMaster = findHub(world());
}

GameMaster* MinionsData::controller() const { return gameMaster.find<GameMaster>(); }

void MinionsData::onLateFrame() {
  if (playerSpawned) return;
  if (const GameMaster* gm = controller(); gm && gm->curLevel) setUp(*gm);
}

void MinionsData::setUp(const GameMaster& gm) {
  const MinionsList* level = gm.curLevel->find<MinionsList>();
  minionsList = level ? level->minions : std::vector<eng::Ref<eng::SceneObject>>{};
  const std::size_t n = minionsList.size();
  minionsCollected.assign(n, {});
  slotMember_.assign(n, -1);
  members_.assign(n, {});
  std::unordered_map<const eng::SceneObject*, int> firstEntry;
  for (std::size_t i = 0; i < n; ++i) {
    Member& m = members_[i];
    m.first = static_cast<int>(i);
    const eng::SceneObject* o = minionsList[i].get();
    if (!o) continue;
    m.creature = o->find<MinionBehaviour>();
    m.first = firstEntry.emplace(o, static_cast<int>(i)).first->second;
  }
  firstFree_ = 0;
  chainEnd_ = 0;
  playerSpawned = true;
  // The scene's counter texts, found and given their room as the level starts, not in its
  // first step.
  findCounter(minionsText_, "MinionsText");
  findCounter(scoreText_, "Score");
}

void MinionsData::onStep() {
  GameMaster* gm = controller();
  if (!gm || !gm->curLevel || !playerSpawned) return;
  if (finish) {
    deliver();
  } else {
    loseTail();
    place();
  }
  checkCompletion(*gm);
  if (gm->levelCompleteWin && gm->levelCompleteWin->activeInHierarchy()) {
    // Runs the score down while the level-complete window shows, faster the later it is.
    const float t = world().time().clock();
    score = static_cast<int>(std::floor(
        static_cast<float>(score) + (0.0f - static_cast<float>(score)) * std::min(1.0f, t / 700)));
  }
  writeCounters();
}

void MinionsData::emptySlot(std::size_t k) {
  if (slotMember_[k] >= 0) members_[slotMember_[k]].slot = -1;
  slotMember_[k] = -1;
  minionsCollected[k].reset();
  firstFree_ = std::min(firstFree_, k);
}

void MinionsData::deliver() {
  for (std::size_t k = 0; k < chainEnd_; ++k) {
    if (!minionsCollected[k]) continue;
    MinionBehaviour* c = members_[slotMember_[k]].creature.get();
    // Knocked loose in this very step: it tumbles away instead of flying in. Counted here it
    // would be delivered again from inside the chain once collected anew, and the count of
    // delivered creatures would pass the level's, so that the level never completes.
    if (c && c->lostMinion) continue;
    ++popSFX;
    ++finishedMinions;
    ++stackedMinions;
    if (c) c->finish = true;
  }
  if (stackedMinions >= 1) {
    if (auto* portal = childComponent<eng::AudioSource>(gameMaster.get(), hub::kPortalSound))
      portal->play();
    startRoutine(PortalSFX());
    vibrate(world(), kDeliveryPulseMs);
  }
  // 32-bit score arithmetic, widened so that a huge delivery wraps instead of overflowing.
  const long long stacked = stackedMinions;
  score = static_cast<int>(static_cast<std::uint32_t>(score + stacked * stacked * 100));
  for (std::size_t k = 0; k < chainEnd_; ++k) emptySlot(k);
  firstFree_ = 0;
  chainEnd_ = 0;
  stackedMinions = 0;
  finish = false;
}

void MinionsData::loseTail() {
  for (std::size_t k = 0; k < chainEnd_; ++k) {
    // The creature's own flag first: the slot itself needs looking at only when it is set.
    const int member = slotMember_[k];
    if (member < 0) continue;
    const MinionBehaviour* hit = members_[member].creature.get();
    if (!hit || !hit->lostMinion || !minionsCollected[k]) continue;
    // The creature that was hit and every one behind it leave the chain.
    for (std::size_t j = k; j < chainEnd_; ++j) {
      if (minionsCollected[j])
        if (MinionBehaviour* c = members_[slotMember_[j]].creature.get()) c->lostMinion = true;
      emptySlot(j);
    }
    chainEnd_ = k;
    return;
  }
}

void MinionsData::place() {
  const std::size_t n = minionsCollected.size();
  for (std::size_t i = 0; i < members_.size(); ++i) {
    Member& m = members_[members_[i].first];
    if (m.slot >= 0) continue;  // in the chain already; its creature need not be looked at
    MinionBehaviour* c = m.creature.get();
    // A creature marked lost in this step still reads as collected until its own step lets go;
    // it must not slip back into the chain it was just dropped from. Nor must one whose delivery
    // order waits (its step was a teleport's, which ends before the order is read): back in a
    // slot it would fly in from inside the chain and be counted again at the next delivery.
    if (!c || !c->isCollected || c->lostMinion || c->finish) continue;
    while (firstFree_ < n && minionsCollected[firstFree_]) ++firstFree_;
    if (firstFree_ >= n) return;
    const std::size_t k = firstFree_;
    minionsCollected[k] = minionsList[i];
    slotMember_[k] = members_[i].first;
    m.slot = static_cast<int>(k);
    c->curMinion = static_cast<int>(k) + 1;
    chainEnd_ = std::max(chainEnd_, k + 1);
    ++firstFree_;
  }
}

void MinionsData::checkCompletion(const GameMaster& gm) {
  if (gm.minionsCount <= 0 || finishedMinions != gm.minionsCount) return;
  const CharacterController2D* pc = gm.player.find<CharacterController2D>();
  if (pc && pc->dealDamage) return;
  invoke(&MinionsData::LevelComplete, 0.5f);
}

void MinionsData::findCounter(eng::Ref<eng::Text>& cache, const char* objectName) {
  if (!cache)
    if (eng::SceneObject* o = world().findByName(objectName))
      if ((cache = o->find<eng::Text>())) cache->text.reserve(kCounterRoom);
}

void MinionsData::setText(eng::Ref<eng::Text>& cache, const char* objectName) {
  findCounter(cache, objectName);
  if (cache && cache->text != textBuf_) cache->text = textBuf_;
}

void MinionsData::writeCounters() {
  textBuf_ = "Wobblets: ";
  textBuf_ += std::to_string(finishedMinions);
  textBuf_ += "/ ";
  textBuf_ += std::to_string(minionsList.size());
  setText(minionsText_, "MinionsText");
  textBuf_ = "Score: ";
  textBuf_ += std::to_string(score);
  setText(scoreText_, "Score");
}

void MinionsData::LevelComplete() {
  GameMaster* gm = controller();
  if (!gm || (gm->levelCompleteWin && gm->levelCompleteWin->activeInHierarchy())) return;
  invoke(&MinionsData::LCSFX, 0.8f);
  gm->levelComplete = true;
  ++completionRequests_;
}

void MinionsData::LCSFX() {
  if (finishSFX) return;
  if (auto* done = childComponent<eng::AudioSource>(gameMaster.get(), hub::kLevelCompleteSound))
    done->play();
  if (GameMaster* gm = controller()) gm->fadeMusic = true;
  finishSFX = true;
}

eng::Routine MinionsData::PortalSFX() {
  co_await eng::wait(0.4f);
  for (int i = 0; i < popSFX; ++i) {
    const float pitch = world().random().range(0.8f, 1.2f);
    eng::SceneObject* player = gameMaster ? gameMaster->child(hub::kPickupSound) : nullptr;
    if (auto* pop = childComponent<eng::AudioSource>(player, 0)) {
      pop->pitch = pitch;
      pop->play();
    }
    co_await eng::wait(0.1f);
  }
  popSFX = 0;
  stopAllRoutines();
}

}  // namespace game
