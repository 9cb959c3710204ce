#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/ui/widgets.h"

namespace game {

// The level select pager: its pages are its level-button pages. Adds up the stars of the
// buttons of the first two pages, drives the page buttons and slides the page in view to the
// centre.
class LevelSelectNav final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "LevelSelectNav";
  static void describe(eng::TypeBuilder<LevelSelectNav>& t);

  static constexpr float kSlideRate = 10;
  static constexpr int kCountedPages = 2;
  static constexpr int kStarsPerLevel = 3;

  int location = 0;
  std::vector<eng::Ref<eng::SceneObject>> locations;
  eng::Ref<eng::SceneObject> mainCam;
  eng::Ref<eng::Button> prev, next;
  int totalStars = 0;
  eng::Ref<eng::Text> totalStarsTxt;

  void Next();
  void Prev();
  void BtnSnd();

  void onFirstFrame() override;
  void onStep() override;

 private:
  int pageCount() const { return static_cast<int>(locations.size()); }
};

}  // namespace game
