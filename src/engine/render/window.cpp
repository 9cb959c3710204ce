#include "engine/render/window.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/library_noise.h"
#include "engine/render/processor_drawing.h"
#include "engine/render/texture_cache.h"

namespace eng {

using render::SdlPtr;

struct Window::Impl {
  bool closeRequested = false;
  bool vsync = false;
  bool videoOpen = false;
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
    if (videoOpen) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

namespace {

// SDL falls back to a driver that draws nowhere when there is no display.
bool drawsNowhere(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

std::string noDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if (x && *x) return std::string("cannot reach the display ") + x;
  if (w && *w) return std::string("cannot reach the display ") + w;
  return "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

SDL_Renderer* softwareRenderer(SDL_Window* window) {
  // Otherwise SDL opens a GL context only to ask whether to present the window through it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

std::string glRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
    return {};
  // The renderer's GL context is the current one once it is made.
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// A GPU draws through the accelerated renderer. Where GL would only rasterise on the processor,
// the library's software renderer draws the same frames with a fraction of the memory and work.
// A render driver chosen in the environment (SDL_RENDER_DRIVER) is left to the library; in the
// browser WebGL names no driver, so the page keeps what the browser gives it. `passedOver` names
// a GL driver left for the software renderer.
SDL_Renderer* makeRenderer(SDL_Window* window, Uint32 vsync, std::string& passedOver) {
  const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool ours = !(chosen && *chosen);
  if (ours && !render::graphicsDevicePresent()) return softwareRenderer(window);
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
  if (r && ours) {
    if (std::string gl = glRendererName(r); render::softwareGl(gl)) {
      passedOver = std::move(gl);
      SDL_DestroyRenderer(r);
      r = nullptr;
    }
  }
  return r ? r : softwareRenderer(window);
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowSettings& s, std::string& error) {
  // Touches come as finger events; the mouse never pretends to be a finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  auto impl = std::make_unique<Impl>();
  std::string passedOver;
  {
    platform::LibraryNoise quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("cannot start video: ") + SDL_GetError();
      return nullptr;
    }
    impl->videoOpen = true;
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (drawsNowhere(SDL_GetCurrentVideoDriver()) && !(chosen && *chosen)) {
      error = noDisplay();
      return nullptr;
    }
    impl->padsOpen = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!impl->padsOpen) error = SDL_GetError();
    // Everything is drawn in 2D, in order: a depth buffer would only take GPU memory and be
    // cleared every frame (in the browser 5-10 MB at a phone's 2.6 device pixels per pixel).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    impl->window.reset(SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, s.width, s.height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!impl->window) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return nullptr;
    }
    const Uint32 vsync = s.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    impl->renderer.reset(makeRenderer(impl->window.get(), vsync, passedOver));
    if (!impl->renderer) {
      error = std::string("cannot draw into the window: ") + SDL_GetError();
      return nullptr;
    }
  }
  if (!impl->padsOpen) log::info("no gamepads: " + error);
  if (!passedOver.empty()) log::info("GL draws on the processor here (" + passedOver + ")");
  error.clear();
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(impl->renderer.get(), &info) == 0) {
    // The software renderer reports vsync, but its present waits for no display (frames would
    // run back to back on a virtual screen), so the game paces it.
    impl->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);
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
