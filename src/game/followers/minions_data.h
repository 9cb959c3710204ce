#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace eng {
class Text;
}

namespace game {

class GameMaster;
class MinionBehaviour;

// The roster of one level's Wobblets on the hub object: gives each collected creature the
// first free chain slot, drops the tail of the chain behind a creature knocked loose, delivers
// the chain at the portal (n creatures at once score n * n * 100), shows the two counters and
// declares the level complete once every creature is delivered.
class MinionsData final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MinionsData";
  static void describe(eng::TypeBuilder<MinionsData>& t);

  // The level descriptor's creatures, taken when the level root appears.
  std::vector<eng::Ref<eng::SceneObject>> minionsList;
  eng::Ref<eng::SceneObject> gameMaster;
  // The chain: slot k holds the creature at chain position k + 1, or nothing.
  std::vector<eng::Ref<eng::SceneObject>> minionsCollected;
  bool finish = false;  // delivery order, set by the player's contact with the "Finish" zone
  int score = 0;
  int finishedMinions = 0;
  int stackedMinions = 0;
  bool playerSpawned = false;  // the roster is set up
  int popSFX = 0;              // pops still owed by PortalSFX
  bool finishSFX = false;

  void LevelComplete();
  void LCSFX();
  eng::Routine PortalSFX();

  // How many times LevelComplete raised the controller's completion request in this play.
  int completionRequests() const { return completionRequests_; }

  void onEnable() override;
  void onLateFrame() override;
  void onStep() override;
  void reserveRoom() override;

 private:
  // Per entry of minionsList. Entries naming a creature already listed earlier share that
  // entry's slot, so a creature is never placed twice.
  struct Member {
    eng::Ref<MinionBehaviour> creature;
    int first = 0;  // index of the first entry naming the same object
    int slot = -1;  // chain slot, or -1
  };

  GameMaster* controller() const;
  void setUp(const GameMaster& gm);
  void deliver();
  void loseTail();
  void place();
  void emptySlot(std::size_t k);
  void checkCompletion(const GameMaster& gm);
  void writeCounters();
  // The counter text on the object of that name, once found, with room for any counter line.
  void findCounter(eng::Ref<eng::Text>& cache, const char* objectName);
  void setText(eng::Ref<eng::Text>& cache, const char* objectName);

  std::vector<Member> members_;
  std::vector<int> slotMember_;  // slot -> entry of minionsList, or -1
  std::size_t firstFree_ = 0;    // lowest empty slot
  std::size_t chainEnd_ = 0;     // one past the highest filled slot
  int completionRequests_ = 0;
  eng::Ref<eng::Text> minionsText_, scoreText_;
  std::string textBuf_;
};

}  // namespace game
