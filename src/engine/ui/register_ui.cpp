// What each component type of this folder says about itself: its authored fields and
// operations. The field codecs are heavy to compile, so these files alone include them.
#include "engine/core/reflect.h"
#include "engine/render/camera.h"
#include "engine/ui/binding_codec.h"
#include "engine/ui/rect.h"
#include "engine/ui/widgets.h"

namespace eng {

void UiRect::describe(TypeBuilder<UiRect>& t) {
  t.field("anchorMin", &UiRect::anchorMin_)
      .field("anchorMax", &UiRect::anchorMax_)
      .field("pivot", &UiRect::pivot_)
      .field("anchoredPosition", &UiRect::anchoredPosition_)
      .field("sizeDelta", &UiRect::sizeDelta_)
      .field("safeArea", &UiRect::safeArea_)
      .field("fitInside", &UiRect::fitInside_);
  // A field set by name (the inspector, a probe) goes round the setters: laid out again too.
  for (FieldInfo& f : t.info().fields)
    f.read = [read = f.read](Component& c, const nlohmann::json& j, FieldReader& r) {
      read(c, j, r);
      static_cast<UiRect&>(c).markChanged();
    };
}

void Canvas::describe(TypeBuilder<Canvas>& t) {
  t.field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("sortOrder", &Canvas::sortOrder)
      .field("worldCamera", &Canvas::worldCamera);
}

void Text::describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text)
      .field("font", &Text::font)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("align", &Text::align);
}

void Image::describe(TypeBuilder<Image>& t) {
  t.field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("fillAmount", &Image::fillAmount)
      .field("fillMethod", &Image::fillMethod)
      .field("raycastTarget", &Image::raycastTarget);
}

void Mask::describe(TypeBuilder<Mask>& t) { t.field("showMaskGraphic", &Mask::showMaskGraphic); }

void Button::describe(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("normalColor", &Button::normalColor)
      .field("pressedColor", &Button::pressedColor)
      .field("disabledColor", &Button::disabledColor);
}

void Slider::describe(TypeBuilder<Slider>& t) {
  t.field("value", &Slider::value)
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("interactable", &Slider::interactable)
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .field("onPress", &Slider::onPress)
      .field("onRelease", &Slider::onRelease);
}

}  // namespace eng
