#pragma once
// A keyboard drawn in the game for typing a level's name by touch (phones and the desktop
// alike): keys of the letters, digits, '-', '_', a space, a shift and a delete key, laid out on
// the object's rectangle. What is typed shows in `shown` with a cursor; a key under a finger
// shows pressed, as the game's buttons do.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/pointer.h"
#include "engine/ui/widgets.h"

namespace game {

class KeyPad final : public eng::Component, public eng::PointerHandler {
 public:
  static constexpr const char* kTypeName = "KeyPad";
  static void describe(eng::TypeBuilder<KeyPad>& t);

  eng::Ref<eng::Text> shown;
  std::size_t maxLength = 24;

  const std::string& typed() const { return typed_; }
  void setTyped(std::string text);
  // The key a point of the rectangle falls on, in the rectangle's 0..1 across and up; "" for
  // none. Letters and digits are themselves; "shift", "space" and "delete" the others.
  std::string keyAt(eng::Vec2 unit) const;
  void press(const std::string& key);

  // Whether a finger (or the mouse) is on the key, as keyAt names it.
  bool held(const std::string& key) const;

  void onCreate() override;
  void onDisable() override;
  void onPointerDown(const eng::PointerEvent& e) override;
  void onPointerUp(const eng::PointerEvent& e) override;

 private:
  struct Key {
    std::string key, label;
    float x0, x1;  // across the row, 0..1
  };
  struct Held {
    int pointer;
    std::size_t key;  // in the order of rows(), key by key
  };
  std::vector<std::vector<Key>> rows() const;
  // The key at a point as keyAt takes it, in the order of rows(); -1 for none.
  int keyIndexAt(eng::Vec2 unit) const;
  void build();
  void show();
  void tintKey(std::size_t key);

  std::string typed_;
  bool upper_ = true;
  std::vector<eng::Ref<eng::Text>> labels_;  // in the order of rows(), key by key
  std::vector<eng::Ref<eng::Image>> faces_;  // likewise
  std::vector<Held> held_;
};

}  // namespace game
