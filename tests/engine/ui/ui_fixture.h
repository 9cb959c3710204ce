#pragma once
// A world with input, the UI system and one screen canvas, and a helper to place elements.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace uitest {

struct Box {
  eng::Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
  eng::Vec2 pos{0, 0}, size{100, 100};
};

struct UiWorld : ::testing::Test {
  eng::World world;
  eng::Input& input = eng::Input::install(world);
  eng::UiSystem& ui = eng::UiSystem::install(world);
  eng::SceneObject& canvasObject = world.create("Canvas");
  eng::Canvas& canvas = canvasObject.add<eng::Canvas>();

  // Screen 1000 x 500 over a reference of the same size: scale factor 1 until a test changes it.
  UiWorld() {
    canvasObject.add<eng::UiRect>();
    canvas.referenceResolution = {1000, 500};
    screen({1000, 500});
  }

  void screen(eng::Vec2 pixels) {
    input.setScreenSize(pixels);
    ui.setScreenSize(pixels);
    ui.layout(world);
  }

  // An element with a UiRect (and, unless `image` is false, a raycast-target Image).
  eng::SceneObject& element(const char* name, const Box& b, eng::SceneObject* parent = nullptr,
                            bool image = true) {
    eng::SceneObject& o = world.create(name, parent ? parent : &canvasObject);
    auto& r = o.add<eng::UiRect>();
    r.setAnchorMin(b.anchorMin);
    r.setAnchorMax(b.anchorMax);
    r.setPivot(b.pivot);
    r.setAnchoredPosition(b.pos);
    r.setSizeDelta(b.size);
    if (image) o.add<eng::Image>();
    ui.layout(world);
    return o;
  }

  void pointer(eng::PointerSample::Kind kind, int id, eng::Vec2 at) {
    input.addPointer({kind, id, at});
  }
  void frame() { world.frame(1.0f / 60); }
};

}  // namespace uitest
