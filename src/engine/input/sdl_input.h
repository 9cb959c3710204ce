#pragma once
// SDL events to Input: keys by name, the mouse as pointer 0, each touch finger as its own small
// pointer id, and the movement axis from arrow keys, A/D/S/W and a gamepad's left stick.
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace eng {

// "space", "left", "a", "escape": SDL's key name in lower case; "" for keys without a name.
std::string keyName(SDL_Keycode key);

class SdlInput {
 public:
  // Window size in SDL's window coordinates (mouse events) and the drawable size in pixels
  // (what pointers and the screen size are measured in); they differ on high-DPI screens.
  void setSizes(Vec2 window, Vec2 pixels);
  // Feeds one event into `in`; false when the event is not input.
  bool handle(const SDL_Event& e, Input& in);
  // Lets go of every key and the stick (focus lost, gamepad removed).
  void releaseKeys(Input& in);
  // Passes the movement axis and the screen size; once a frame, after the events.
  void endEvents(Input& in) const;
  Vec2 axis() const;
  // Pointer ids held by touch fingers now.
  std::size_t fingersDown() const { return fingers_.size(); }

 private:
  enum Source { kKeyboard, kPad };
  struct Finger {
    SDL_TouchID touch;
    SDL_FingerID finger;
    int id;
  };
  void press(Source src, const std::string& key, Input& in);
  void release(Source src, const std::string& key, Input& in);
  bool held(const std::string& key) const;
  Vec2 mousePixels(int x, int y) const;
  Vec2 fingerPixels(float x, float y) const;
  int fingerId(SDL_TouchID touch, SDL_FingerID finger, bool create);

  Vec2 window_{1280, 720}, pixels_{1280, 720};
  std::vector<std::string> heldBy_[2];
  std::vector<Finger> fingers_;
  bool mouseDown_ = false;
  Vec2 stick_{0, 0};
};

}  // namespace eng
