/*
 * Builds a touch keyboard out of child objects and turns presses into a typed string. The layout
 * comes from rows() alone: build() makes faces and labels in its order, keyIndexAt() counts
 * through it, and held keys are stored as indexes into it, so the shift may change the letters but
 * not the number or order of keys. A press runs from onPointerDown() through keyIndexAt() and
 * tintKey() to press(), which edits the text and calls show().
 */
#include "game/making/key_pad.h"

#include <cctype>

#include "engine/core/asset.h"
#include "engine/core/world.h"
#include "engine/ui/rect.h"

namespace game {

namespace {

// Top row first, each character a tenth of the width. The last string has eight characters, which
// leaves 0.8 to 1.0 for the delete key.
constexpr const char* kLetters[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL-", "ZXCVBNM_"};
constexpr float kGap = 0.006f;  // between keys, of the pad's width
// A held key's face is darkened like a pressed button of the game.
constexpr eng::Color kHeldTint{0.78f, 0.78f, 0.78f, 1};
// Equals the room reserved in held_, so recording a press never reallocates.
constexpr std::size_t kFingers = 10;

}  // namespace

std::vector<std::vector<KeyPad::Key>> KeyPad::rows() const {
  std::vector<std::vector<Key>> out;
  for (const char* letters : kLetters) {
    std::vector<Key>& row = out.emplace_back();
    const std::string s = letters;
    for (std::size_t i = 0; i < s.size(); ++i) {
      // The cast matters because isalpha is undefined for negative char values. Digits, '-' and
      // '_' ignore the shift.
      const char c = std::isalpha(static_cast<unsigned char>(s[i]))
                         ? static_cast<char>(upper_ ? s[i] : std::tolower(s[i]))
                         : s[i];
      row.push_back({std::string(1, c), std::string(1, c), static_cast<float>(i) / 10,
                     static_cast<float>(i + 1) / 10});
    }
  }
  // The last row of letters ends with the delete key; the shift and the space have a row.
  out[3].push_back({"delete", "Del", 0.8f, 1.0f});
  // The shift key's name stays "shift" while its label changes, so press() and held() know it in
  // both states.
  out.push_back({{"shift", upper_ ? "abc" : "ABC", 0.0f, 0.2f}, {"space", "Space", 0.2f, 1.0f}});
  return out;
}

int KeyPad::keyIndexAt(eng::Vec2 unit) const {
  if (unit.x < 0 || unit.x > 1 || unit.y < 0 || unit.y > 1) return -1;
  const std::vector<std::vector<Key>> all = rows();
  // Rows count from the top but unit.y grows upward: 0.9 gives row 0, and 0 gives 5, which is cut
  // to the last row, 4.
  const std::size_t r = std::min(all.size() - 1, static_cast<std::size_t>((1 - unit.y) * 5));
  int index = 0;
  for (std::size_t i = 0; i < r; ++i) index += static_cast<int>(all[i].size());
  for (const Key& k : all[r]) {
    // The right edge is excluded, so a point on a shared edge belongs to the key on its right.
    if (unit.x >= k.x0 && unit.x < k.x1) return index;
    ++index;
  }
  return -1;
}

std::string KeyPad::keyAt(eng::Vec2 unit) const {
  const int index = keyIndexAt(unit);
  if (index < 0) return "";
  // Turns the flat index back into row and column: 12 is past the ten digits, leaving 2 in the
  // next row, the E.
  std::size_t i = static_cast<std::size_t>(index);
  for (const std::vector<Key>& row : rows()) {
    if (i < row.size()) return row[i].key;
    i -= row.size();
  }
  return "";
}

// Names are compared as rows() spells them now, so with the shift off a letter must be asked for
// in lower case.
bool KeyPad::held(const std::string& key) const {
  std::size_t i = 0;
  for (const std::vector<Key>& row : rows())
    for (const Key& k : row) {
      if (k.key == key)
        for (const Held& h : held_)
          if (h.key == i) return true;
      ++i;
    }
  return false;
}

void KeyPad::setTyped(std::string text) {
  typed_ = std::move(text);
  show();
}

void KeyPad::press(const std::string& key) {
  if (key == "shift") {
    upper_ = !upper_;
  } else if (key == "delete") {
    if (!typed_.empty()) typed_.pop_back();
  } else if (key == "space") {
    // A space is refused at the start, so typed text cannot begin with one.
    if (typed_.size() < maxLength && !typed_.empty()) typed_ += ' ';
  } else if (key.size() == 1 && typed_.size() < maxLength) {
    typed_ += key;
  }
  show();
}

void KeyPad::onCreate() {
  held_.reserve(kFingers);  // a press allocates nothing
  build();
}

void KeyPad::onDisable() {
  // A pad closed under a finger gets no release: it opens again with no key held.
  while (!held_.empty()) {
    // Copied and removed before tinting, because tintKey() looks through held_ and would still
    // find the key.
    const std::size_t key = held_.back().key;
    held_.pop_back();
    tintKey(key);
  }
}

// The key stays dark while another finger is still on it, so lifting one of two does not light it
// up.
void KeyPad::tintKey(std::size_t key) {
  if (key >= faces_.size()) return;
  bool on = false;
  for (const Held& h : held_) on = on || h.key == key;
  if (eng::Image* face = faces_[key].get()) face->color = on ? kHeldTint : eng::Color{1, 1, 1, 1};
}

void KeyPad::build() {
  eng::UiRect* pad = object().find<eng::UiRect>();
  if (!pad) return;
  std::string err;
  const eng::SpriteRef keyFace = eng::Assets::get<eng::Sprite>("sprites/menu_button_wide.svg", err);
  const eng::Vec2 size = pad->size();
  const float rowHeight = size.y / 5;
  const std::vector<std::vector<Key>> all = rows();
  for (std::size_t r = 0; r < all.size(); ++r)
    for (const Key& k : all[r]) {
      eng::SceneObject& o = world().create("Key", &object());
      auto& rect = o.add<eng::UiRect>();
      rect.setAnchors({0, 1}, {0, 1});
      rect.setPivot({0, 1});
      // Anchored at the top left, so lower rows have a more negative y. On a pad 1000 wide, the W
      // (0.1 to 0.2) starts at 106 and is 88 wide.
      rect.setAnchoredPosition({(k.x0 + kGap) * size.x, -static_cast<float>(r) * rowHeight - 4});
      rect.setSizeDelta({(k.x1 - k.x0 - 2 * kGap) * size.x, rowHeight - 8});
      auto& face = o.add<eng::Image>();
      face.sprite = keyFace;
      face.raycastTarget = false;  // presses go to the pad, which knows the keys
      faces_.emplace_back(&face);
      eng::SceneObject& l = world().create("Label", &o);
      auto& lr = l.add<eng::UiRect>();
      lr.setSizeDelta(rect.sizeDelta() - eng::Vec2{8, 8});
      auto& text = l.add<eng::Text>();
      text.fontSize = 34;
      text.text = k.label;
      labels_.emplace_back(&text);
    }
  show();
}

void KeyPad::show() {
  const std::vector<std::vector<Key>> all = rows();
  std::size_t i = 0;
  for (const std::vector<Key>& row : all)
    for (const Key& k : row)
      if (i < labels_.size())
        if (eng::Text* t = labels_[i++].get()) t->text = k.label;
  if (eng::Text* t = shown.get()) t->text = typed_ + "_";
}

void KeyPad::onPointerDown(const eng::PointerEvent& e) {
  eng::UiRect* rect = object().find<eng::UiRect>();
  eng::Vec2 p;
  if (!rect || !rect->screenPointToLocal(e.position, e.pressCamera, p)) return;
  const eng::Vec2 lo = rect->localMin(), hi = rect->localMax();
  const eng::Vec2 unit{(p.x - lo.x) / (hi.x - lo.x), (p.y - lo.y) / (hi.y - lo.y)};
  const int index = keyIndexAt(unit);
  if (index < 0) return;
  const std::size_t key = static_cast<std::size_t>(index);
  // An eleventh finger is not remembered and gets no tint of its own, but its key is still typed.
  if (held_.size() < kFingers) held_.push_back({e.pointerId, key});
  tintKey(key);
  press(keyAt(unit));
}

// Matched by pointer and not by position, so a finger that slid away still releases the key it
// pressed.
void KeyPad::onPointerUp(const eng::PointerEvent& e) {
  for (std::size_t i = 0; i < held_.size(); ++i)
    if (held_[i].pointer == e.pointerId) {
      const std::size_t key = held_[i].key;
      held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
      tintKey(key);
      return;
    }
}

}  // namespace game
