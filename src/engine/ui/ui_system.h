#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace eng {

// The words over a screen held upright: a heading and a line below it (none when empty).
struct TurnPromptCopy {
  std::string heading = "Turn your phone";
  std::string line;
};

// Lays out the UI trees and routes the frame's pointer samples to PointerHandler components:
// a press goes to the top-most raycast target under the pointer (canvases by sortOrder, then
// by creation; within a canvas, later in tree order on top) and up to the nearest object with an
// enabled handler; drags and the release go to the handlers that took the press, each pointer on
// its own.
class Canvas;

class UiSystem : public System {
 public:
  UiSystem();
  static UiSystem* of(World& w) { return w.system<UiSystem>(); }
  static UiSystem& install(World& w);
  int order() const override { return -90; }  // after Input

  void beginFrame(World& w) override;  // screen size, layout, pointers
  void lateFrame(World& w) override;   // layout again before drawing
  void sceneLoaded(World& w) override;
  void objectMoved(SceneObject& o) override;

  // Screen size in pixels: Input's when installed, else the last one set here.
  Vec2 screenSize() const { return screen_; }
  void setScreenSize(Vec2 pixels);

  // The edges a notched screen keeps for itself, in pixels: the browser's safe-area insets on
  // the web, none on the desktop unless set (tests, --safe-area).
  void setSafeInsets(Insets insets);
  Insets safeInsets() const { return insets_; }
  // The part of the screen the game's controls may use, in screen pixels (origin bottom-left):
  // the screen minus the safe-area insets and minus the banner while one shows. Worked out again
  // at every layout pass.
  Rect usableArea() const { return usable_; }
  // A screen taller than wide: the game asks the player to turn it.
  bool portrait() const { return screen_.y > screen_.x; }
  // What the prompt to turn the screen says; the game names itself in it.
  const TurnPromptCopy& turnPrompt() const { return turnPrompt_; }
  void setTurnPrompt(TurnPromptCopy copy) { turnPrompt_ = std::move(copy); }

  // One layout pass (docs/ui.md): every rectangle of the world after the object trees, the
  // screen or its usable area changed; otherwise only the rectangles marked since the last pass
  // and those below them.
  void layout(World& w);
  // Has the next pass lay out `o`'s rectangle and those below it (UiRect's setters, moves of UI
  // objects). Marks made by a pass itself are left out: the pass follows its own changes.
  void markChanged(SceneObject& o);
  // Has the next pass lay out every rectangle, as after the trees changed.
  void relayoutAll() { layoutAll_ = true; }
  // Scene objects laid out by every pass so far (a pass over nothing adds none), for tests and
  // benchmarks.
  std::size_t laidOut() const { return laidOut_; }
  // Routes one pointer happening (beginFrame does this for Input's samples).
  void route(World& w, const PointerSample& s);
  // The top-most raycast target under a screen point, or null.
  SceneObject* hitTest(World& w, Vec2 screen) const;
  // The object whose handlers hold the pointer's press, or null.
  SceneObject* pressTarget(int pointerId) const;

 private:
  struct Press {
    int id;
    Vec2 last;
    Ref<SceneObject> target;
    std::vector<Ref<Component>> handlers;
  };
  void release(Press press, Vec2 position);
  std::vector<Ref<Component>> handlerList();
  void keepHandlerList(std::vector<Ref<Component>> list);
  // Delivers to a copy of `handlers`: a handler may change the presses while it runs.
  template <class Fn>
  void deliverToCopy(const std::vector<Ref<Component>>& handlers, Fn fn);
  void updateUsableArea(World* w);
  void findTops(World& w);
  void layoutAll(World& w);
  void layoutChanged();
  // Places a root screen canvas for the screen; true when that changed its object or rectangle.
  bool placeCanvas(Canvas& c);
  // Lays out `o` and every object below it, in tree order.
  void layoutBelow(SceneObject& o);
  void layoutOne(SceneObject& o);
  // A rectangle that fits what lies below it sees a change below only at the next pass.
  void refitAbove(const SceneObject& o);
  void queue(SceneObject& o);
  Vec2 screen_{1280, 720};
  Insets insets_{};
  TurnPromptCopy turnPrompt_;
  Insets banner_{};
  Rect usable_{{0, 0}, {1280, 720}};
  std::vector<Press> presses_;
  // Scratch kept between taps, so that a press and its release do not allocate.
  std::vector<PointerSample> samples_;
  mutable std::vector<Canvas*> canvases_;
  std::vector<std::vector<Ref<Component>>> spareHandlers_;  // lists of presses released
  std::vector<Ref<Component>> delivering_;
  // The top-most objects with a rectangle or a canvas, in tree order, as of structure clock
  // uiTopsAt_.
  std::vector<Ref<SceneObject>> uiTops_;
  std::uint64_t uiTopsAt_ = 0;
  bool uiTopsKnown_ = false;
  // The root canvases below those tops, and whether each was drawn over the screen at the last
  // pass.
  struct RootCanvas {
    Ref<Canvas> canvas;
    bool overScreen;
  };
  std::vector<RootCanvas> rootCanvases_;
  // Objects to lay out at the next pass; past kMaxQueued the next pass lays out everything.
  static constexpr std::size_t kMaxQueued = 64;
  std::vector<Ref<SceneObject>> queued_, working_;
  // Within one pass: the fitting rectangles laid out, the objects laid out with all below them.
  std::vector<SceneObject*> fitted_;
  std::vector<const SceneObject*> below_;
  bool layoutAll_ = true;
  bool inPass_ = false;
  Rect laidOutArea_{};
  Vec2 laidOutScreen_{0, 0};
  std::size_t laidOut_ = 0;
};

// Adds the UI component types to the type registry.
void registerUiTypes();

}  // namespace eng
