#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/ui/pointer.h"

namespace eng {

class UiRect;

// "On click" in content: the operation `operation` of the component `component` on `target`.
struct Binding {
  Ref<SceneObject> target;
  std::string component;
  std::string operation;
  void call() const;  // logs an error when the target or names do not resolve
};

class Text : public Component {
 public:
  static constexpr const char* kTypeName = "Text";
  static void describe(TypeBuilder<Text>& t);
  std::string text;
  FontRef font;
  float fontSize = 36;
  Color color{1, 1, 1, 1};
  int align = 1;  // 0 left, 1 centre, 2 right
};

class Image : public Component {
 public:
  static constexpr const char* kTypeName = "Image";
  static void describe(TypeBuilder<Image>& t);
  enum Fill { kFillNone = 0, kFillHorizontal = 1, kFillVertical = 2, kFillRadial = 3 };
  SpriteRef sprite;
  Color color{1, 1, 1, 1};
  float fillAmount = 1;
  int fillMethod = kFillNone;
  bool raycastTarget = true;  // takes pointer presses
};

class Button : public Component, public PointerHandler {
 public:
  static constexpr const char* kTypeName = "Button";
  static void describe(TypeBuilder<Button>& t);
  bool interactable = true;
  std::vector<Binding> onClick;
  void onPointerDown(const PointerEvent&) override;
  void onPointerUp(const PointerEvent&) override;
  bool pressed() const { return pressed_; }

 private:
  bool pressed_ = false;
};

// Horizontal slider: a press or drag sets `value` from the pointer's place on the track.
class Slider : public Component, public PointerHandler {
 public:
  static constexpr const char* kTypeName = "Slider";
  static void describe(TypeBuilder<Slider>& t);
  float value = 0;
  float minValue = 0;
  float maxValue = 1;
  bool interactable = true;
  Ref<UiRect> fillRect;    // stretched to the value
  Ref<UiRect> handleRect;  // placed at the value
  std::vector<Binding> onPress;
  std::vector<Binding> onRelease;
  void onPointerDown(const PointerEvent&) override;
  void onPointerDrag(const PointerEvent&) override;
  void onPointerUp(const PointerEvent&) override;
  void onLateFrame() override;  // keeps fill and handle at the value
};

}  // namespace eng
