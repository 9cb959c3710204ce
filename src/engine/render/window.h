#pragma once
#include <memory>
#include <string>

#include "engine/core/math.h"

struct SDL_Renderer;

namespace eng {

class Input;

struct WindowSettings {
  std::string title;
  int width = 1280, height = 720;  // in the desktop's units; pixels may be more (high DPI)
  bool vsync = true;
};

// The game's window: resizable, high-DPI aware, F11 toggles fullscreen. Owns SDL's video and
// game controller subsystems while it is open.
class Window {
 public:
  // Null, with `error` set, when no window can open (no display).
  static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Drains SDL's event queue. Input events go to `in` when given (null while a replay plays);
  // then the movement axis and the screen size are passed on.
  void pollEvents(Input* in);
  bool closeRequested() const;
  void setFullscreen(bool on);
  bool fullscreen() const;
  // Drawable size in pixels.
  Vec2 pixelSize() const;
  // Whether presenting waits for the display's refresh.
  bool vsync() const;
  // A short rumble of every open gamepad that has a motor.
  void rumble(int milliseconds);
  SDL_Renderer* sdlRenderer() const;

  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
