#include "engine/render/window.h"

#include <SDL.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/input/sdl_input.h"
#include "engine/render/texture_cache.h"

namespace eng {

using render::SdlPtr;

struct Window::Impl {
  bool closeRequested = false;
  bool vsync = false;
  bool padsOpen = false;
  SdlPtr<SDL_Window> window;
  SdlPtr<SDL_Renderer> renderer;
  std::vector<SDL_GameController*> pads;
  SdlInput input;

  void updateSizes() {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window.get(), &ww, &wh);
    SDL_GetRendererOutputSize(renderer.get(), &pw, &ph);
    input.setSizes({static_cast<float>(ww), static_cast<float>(wh)},
                   {static_cast<float>(pw), static_cast<float>(ph)});
  }
  ~Impl() {
    for (SDL_GameController* p : pads) SDL_GameControllerClose(p);
    renderer.reset();
    window.reset();
    if (padsOpen) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const WindowSettings& s, std::string& error) {
  // Touches come as finger events; the mouse never pretends to be a finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start video: ") + SDL_GetError();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->padsOpen = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!impl->padsOpen) log::info(std::string("no gamepads: ") + SDL_GetError());
  impl->window.reset(SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, s.width, s.height,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!impl->window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  const Uint32 vsync = s.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  impl->renderer.reset(
      SDL_CreateRenderer(impl->window.get(), -1, SDL_RENDERER_ACCELERATED | vsync));
  if (!impl->renderer)
    impl->renderer.reset(SDL_CreateRenderer(impl->window.get(), -1, SDL_RENDERER_SOFTWARE | vsync));
  if (!impl->renderer) {
    error = std::string("cannot draw into the window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(impl->renderer.get(), &info) == 0) {
    impl->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    log::info(std::string("renderer: ") + info.name + (impl->vsync ? ", vsync" : ", no vsync"));
  }
  impl->updateSizes();
  return std::make_unique<Window>(std::move(impl));
}

void Window::pollEvents(Input* in) {
  Impl& m = *impl_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        m.closeRequested = true;
        continue;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) m.updateSizes();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && in) m.input.releaseKeys(*in);
        continue;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11) {
          if (!e.key.repeat) setFullscreen(!fullscreen());
          continue;
        }
        break;
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which)) m.pads.push_back(p);
        continue;
      case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = m.pads.begin(); it != m.pads.end(); ++it)
          if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
            SDL_GameControllerClose(*it);
            m.pads.erase(it);
            break;
          }
        if (in) m.input.releaseKeys(*in);
        continue;
      default:
        break;
    }
    if (in) m.input.handle(e, *in);
  }
  if (in) m.input.endEvents(*in);
}

bool Window::closeRequested() const { return impl_->closeRequested; }

void Window::rumble(int milliseconds) {
  // A pad without a motor refuses; nothing else to do about it.
  for (SDL_GameController* p : impl_->pads)
    SDL_GameControllerRumble(p, 0x6000, 0xC000, static_cast<Uint32>(milliseconds));
}

void Window::setFullscreen(bool on) {
  SDL_SetWindowFullscreen(impl_->window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  impl_->updateSizes();
}

bool Window::fullscreen() const {
  return (SDL_GetWindowFlags(impl_->window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

Vec2 Window::pixelSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->renderer.get(), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool Window::vsync() const { return impl_->vsync; }
SDL_Renderer* Window::sdlRenderer() const { return impl_->renderer.get(); }

}  // namespace eng
