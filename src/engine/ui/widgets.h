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
// JSON: {"target": "/path", "component": "Type", "operation": "Op"}; the codec in
// engine/ui/binding_codec.h checks the names when content loads.
struct Binding {
  Ref<SceneObject> target;
  std::string component;
  std::string operation;
  void call() const;  // logs an error when the target or names do not resolve
};
// The component of `typeName` on `o` (the first one), or null.
Component* findComponentByType(const SceneObject& o, const std::string& typeName);

class Text final : public Component {
 public:
  static constexpr const char* kTypeName = "Text";
  static void describe(TypeBuilder<Text>& t);
  std::string text;
  FontRef font;
  float fontSize = 36;
  Color color{1, 1, 1, 1};
  int align = 1;  // 0 left, 1 centre, 2 right
};

class Image final : public Component {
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

// Clips the drawing of its object's children to its rectangle; presses outside it do not reach
// them either.
class Mask final : public Component {
 public:
  static constexpr const char* kTypeName = "Mask";
  static void describe(TypeBuilder<Mask>& t);
  bool showMaskGraphic = true;  // draw the mask object's own image
};

// Clicks when a press on it is released over it while interactable.
class Button final : public Component, public PointerHandler {
 public:
  static constexpr const char* kTypeName = "Button";
  static void describe(TypeBuilder<Button>& t);
  bool interactable = true;
  std::vector<Binding> onClick;
  // Multiplies the colour of the button's own image when drawn.
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  void onPointerDown(const PointerEvent&) override;
  void onPointerUp(const PointerEvent&) override;
  bool pressed() const { return pressed_; }
  Color tint() const;

 private:
  bool pressed_ = false;
};

// Horizontal slider: a press or drag sets `value` from the pointer's place on the track.
class Slider final : public Component, public PointerHandler {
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

  // value clamped to minValue..maxValue.
  void setValue(float v);
  // Where the value lies between minValue and maxValue, 0..1.
  float normalizedValue() const;
  bool pressed() const { return pressed_; }

 private:
  void valueFromPointer(Vec2 screen);
  bool pressed_ = false;
};

}  // namespace eng
