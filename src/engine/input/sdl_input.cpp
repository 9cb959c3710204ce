/*
 * Translates SDL events into what Input is fed: named keys, pointer samples, wheel turns and the
 * movement axis. handle() takes one event at a time; keys go through press() and release(), which
 * remember what each source holds, so keyboard and gamepad can share a name. Mouse and finger
 * positions become pixels with the sizes from setSizes(), which must be current before events
 * arrive. Once a frame's events are handled, endEvents() passes on the axis and the screen size.
 */
#include "engine/input/sdl_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace eng {

namespace {
constexpr float kStickDeadZone = 0.2f;

// Buttons take the names of keyboard keys, so the rest of the engine needs no notion of a pad.
// Null means the button is ignored.
const char* padButtonKey(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return "space";
    case SDL_CONTROLLER_BUTTON_START:
      return "escape";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "right";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "down";
    default:
      return nullptr;
  }
}

// The range is lopsided: -32768 / 32767 lies just below -1, hence the clamp.
float stickValue(Sint16 v) { return std::max(-1.0f, v / 32767.0f); }
}  // namespace

// "Left Shift" becomes "left shift". The cast matters because tolower() is undefined for negative
// char values; a key without a name gives "".
std::string keyName(SDL_Keycode key) {
  std::string n = SDL_GetKeyName(key);
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

void SdlInput::setSizes(Vec2 window, Vec2 pixels) {
  window_ = window;
  pixels_ = pixels;
}

// SDL counts y down from the top, the engine up from the bottom. With an 800x600 window of
// 1600x1200 pixels, (100, 50) becomes (200, 1100). A window size of 0 leaves the scale at 1.
Vec2 SdlInput::mousePixels(int x, int y) const {
  const float sx = window_.x > 0 ? pixels_.x / window_.x : 1;
  const float sy = window_.y > 0 ? pixels_.y / window_.y : 1;
  return {x * sx, pixels_.y - y * sy};
}

// SDL gives finger positions as fractions of the window, so only the pixel size is needed.
Vec2 SdlInput::fingerPixels(float x, float y) const { return {x * pixels_.x, (1 - y) * pixels_.y}; }

// Only a finger going down may create an id; for others an unknown finger gives -1. Ids are reused
// once free: with 1 and 3 in use, the next finger gets 2.
int SdlInput::fingerId(SDL_TouchID touch, SDL_FingerID finger, bool create) {
  for (const Finger& f : fingers_)
    if (f.touch == touch && f.finger == finger) return f.id;
  if (!create) return -1;
  // The smallest id not in use; 0 is the mouse.
  int id = 1;
  while (
      std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; }))
    ++id;
  fingers_.push_back({touch, finger, id});
  return id;
}

bool SdlInput::held(const std::string& key) const {
  for (const auto& list : heldBy_)
    if (std::find(list.begin(), list.end(), key) != list.end()) return true;
  return false;
}

void SdlInput::press(Source src, const std::string& key, Input& in) {
  auto& list = heldBy_[src];
  if (std::find(list.begin(), list.end(), key) != list.end()) return;
  // Asked before the key joins the list; afterwards it would always be true and Input would never
  // hear of the press.
  const bool was = held(key);
  list.push_back(key);
  if (!was) in.pressKey(key);
}

void SdlInput::release(Source src, const std::string& key, Input& in) {
  auto& list = heldBy_[src];
  auto it = std::find(list.begin(), list.end(), key);
  if (it == list.end()) return;
  list.erase(it);
  // Space held on the keyboard stays held when the pad's button lets go.
  if (!held(key)) in.releaseKey(key);
}

// True means the event is of a kind handled here, even when it is then ignored.
bool SdlInput::handle(const SDL_Event& e, Input& in) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return true;
      const std::string name = keyName(e.key.keysym.sym);
      if (name.empty()) return true;
      if (e.type == SDL_KEYDOWN)
        press(kKeyboard, name, in);
      else
        release(kKeyboard, name, in);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL repeats each touch as a mouse event; the finger events already carry it.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Drops a second down or a stray up, so downs and ups of pointer 0 alternate.
      if (down == mouseDown_) return true;
      mouseDown_ = down;
      in.addPointer(
          {down ? PointerSample::Down : PointerSample::Up, 0, mousePixels(e.button.x, e.button.y)});
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return true;
      in.addPointer({PointerSample::Move, 0, mousePixels(e.motion.x, e.motion.y)});
      return true;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) return true;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      const float notches = static_cast<float>(e.wheel.y);
      // SDL reports reversed values under "natural" scrolling; negating them keeps away from the
      // player positive.
      in.addWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches,
                  mousePixels(x, y));
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const bool down = e.type == SDL_FINGERDOWN;
      const int id = fingerId(e.tfinger.touchId, e.tfinger.fingerId, down);
      if (id < 0) return true;  // a finger that went down before we listened
      const Vec2 p = fingerPixels(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERUP) {
        in.addPointer({PointerSample::Up, id, p});
        fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                      [id](const Finger& f) { return f.id == id; }),
                       fingers_.end());
      } else {
        in.addPointer({down ? PointerSample::Down : PointerSample::Move, id, p});
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      // An event carries one axis, so the other half of stick_ keeps its last value.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = stickValue(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -stickValue(e.caxis.value);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const char* key = padButtonKey(e.cbutton.button)) {
        if (e.type == SDL_CONTROLLERBUTTONDOWN)
          press(kPad, key, in);
        else
          release(kPad, key, in);
      }
      return true;
    default:
      return false;
  }
}

void SdlInput::releaseKeys(Input& in) {
  for (int src : {kKeyboard, kPad})
    while (!heldBy_[src].empty()) release(static_cast<Source>(src), heldBy_[src].back(), in);
  // Otherwise the last tilt would go on moving the player until the next stick event.
  stick_ = {0, 0};
}

// Opposite keys cancel out. Keys and stick add up, and the sum is clamped per axis, so two keys
// give a full (1, 1) diagonal.
Vec2 SdlInput::axis() const {
  Vec2 a{0, 0};
  if (held("left") || held("a")) a.x -= 1;
  if (held("right") || held("d")) a.x += 1;
  if (held("down") || held("s")) a.y -= 1;
  if (held("up") || held("w")) a.y += 1;
  // The stick, outside a round dead zone, rescaled so that movement starts from 0.
  const float len = stick_.length();
  if (len > kStickDeadZone) {
    // A tilt of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5; dividing by len makes k a factor for the raw
    // stick. The check above also keeps len from being 0 here.
    const float k = std::min(1.0f, (len - kStickDeadZone) / (1 - kStickDeadZone)) / len;
    a = a + stick_ * k;
  }
  return {clampf(a.x, -1, 1), clampf(a.y, -1, 1)};
}

// Call after the frame's last event, as the axis reflects what is held at that moment.
void SdlInput::endEvents(Input& in) const {
  in.setAxis(axis());
  in.setScreenSize(pixels_);
}

}  // namespace eng
