/*
 * Runs one frame from start to end: it fits the output size, clears to the camera's background,
 * has the painter draw world, canvases and overlays, reads the pixels back if asked, and presents.
 * Renderer only forwards to Impl, which draws either with a window's renderer or with its own
 * software renderer on a surface. Screenshot, capture and layout requests are stored as flags and
 * take effect in the next render that is not idle.
 */
#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/painter.h"
#include "engine/render/window.h"

namespace eng {

using render::SdlPtr;

struct Renderer::Impl {
  // Declared first so that they go last: the painter's textures belong to this renderer.
  SdlPtr<SDL_Surface> surface;
  // Null when drawing for a window, whose renderer is only borrowed through `sdl`.
  SdlPtr<SDL_Renderer> owned;
  bool ttf = false;
  SDL_Renderer* sdl = nullptr;
  bool present = false;
  std::unique_ptr<render::Painter> painter;
  std::string screenshotPath, screenshotError;
  long long screenshotFrame = -1;
  bool screenshotWritten = false;
  bool capture = false;
  Capture last;
  bool recordLayout = false;
  bool idle = false;
  Drawn drawn;

  // A font library that fails to start is logged and drawing goes on; `ttf` remembers the result
  // so that TTF_Quit is called only after a successful start.
  Impl(SDL_Renderer* r, bool presents) : sdl(r), present(presents) {
    ttf = TTF_Init() == 0;
    if (!ttf) log::error(std::string("cannot start the font library: ") + TTF_GetError());
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    painter = std::make_unique<render::Painter>(r, w, h);
  }
  // The painter holds textures and a font, so it goes before the renderer and before TTF_Quit.
  // Left to member destruction, it would go after this body, when the library is already shut
  // down.
  ~Impl() {
    painter.reset();
    owned.reset();
    if (ttf) TTF_Quit();
  }
  void followScreen(World& w);
  // Reads back what was drawn, rows from the top, as RGBA bytes.
  bool readPixels(SdlPtr<SDL_Surface>& out) {
    const int w = painter->width(), h = painter->height();
    out.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    return out &&
           SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch) == 0;
  }
  void afterDraw(long long frame) {
    // Only an exact frame number matches: a request for a frame already past is not met.
    const bool shoot = frame == screenshotFrame && !screenshotPath.empty();
    if (!shoot && !capture) return;
    SdlPtr<SDL_Surface> img;
    if (!readPixels(img)) {
      if (shoot) screenshotError = std::string("cannot read the frame: ") + SDL_GetError();
      return;
    }
    if (capture) {
      last.width = img->w;
      last.height = img->h;
      // Packed without pitch padding: in an image 4 wide, the pixel at x 1, y 2 is number 9.
      last.pixels.resize(static_cast<std::size_t>(img->w) * img->h);
      for (int y = 0; y < img->h; ++y) {
        const auto* row = static_cast<const Uint8*>(img->pixels) + y * img->pitch;
        for (int x = 0; x < img->w; ++x)
          last.pixels[static_cast<std::size_t>(y) * img->w + x] = {row[4 * x], row[4 * x + 1],
                                                                   row[4 * x + 2], row[4 * x + 3]};
      }
    }
    if (shoot) {
      if (IMG_SavePNG(img.get(), screenshotPath.c_str()) == 0)
        screenshotWritten = true;
      else
        screenshotError = "cannot write " + screenshotPath + ": " + IMG_GetError();
    }
  }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

// The window keeps ownership of its renderer, so it must outlive this object.
std::unique_ptr<Renderer> Renderer::forWindow(Window& window) {
  return std::make_unique<Renderer>(std::make_unique<Impl>(window.sdlRenderer(), true));
}

namespace {
// XRGB like a window's surface, so that images match a software-rendered window.
bool makeOffscreen(int width, int height, SdlPtr<SDL_Surface>& surface,
                   SdlPtr<SDL_Renderer>& renderer, std::string& error) {
  surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
  renderer.reset(surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr);
  if (renderer) return true;
  error = std::string("cannot make an offscreen renderer: ") + SDL_GetError();
  return false;
}
}  // namespace

std::unique_ptr<Renderer> Renderer::offscreen(int width, int height, std::string& error) {
  SdlPtr<SDL_Surface> surface;
  SdlPtr<SDL_Renderer> r;
  if (!makeOffscreen(width, height, surface, r, error)) return nullptr;
  // Impl takes the raw pointer first; moving the owning pointers in afterwards does not change the
  // address it holds.
  auto impl = std::make_unique<Impl>(r.get(), false);
  impl->surface = std::move(surface);
  impl->owned = std::move(r);
  return std::make_unique<Renderer>(std::move(impl));
}

void Renderer::Impl::followScreen(World& w) {
  // Offscreen, the screen is the one Input reports (a replay may resize it).
  const Input* in = Input::of(w);
  if (!in || !surface) return;
  const int width = static_cast<int>(in->screenSize().x);
  const int height = static_cast<int>(in->screenSize().y);
  if ((width == surface->w && height == surface->h) || width < 1 || height < 1) return;
  SdlPtr<SDL_Surface> s;
  SdlPtr<SDL_Renderer> r;
  std::string error;
  // The new pair is made before the old one is let go, so on failure the old size stays in use and
  // the next frame tries again.
  if (!makeOffscreen(width, height, s, r, error)) return log::error(error);
  painter.reset();  // its textures belong to the old renderer
  // Replaced before the surface, because the old renderer still draws into the old surface.
  owned = std::move(r);
  surface = std::move(s);
  sdl = owned.get();
  painter = std::make_unique<render::Painter>(sdl, width, height);
}

void Renderer::render(World& w) {
  Impl& m = *impl_;
  // An idle frame is skipped whole: no capture, no screenshot and no present, and the last results
  // stay as they were.
  if (m.idle) return;
  m.followScreen(w);
  render::Painter& p = *m.painter;
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(m.sdl, &width, &height);
  p.setSize(width, height);
  // A clip rectangle stays on the renderer until changed, so one left by the last frame would cut
  // off this one.
  SDL_RenderSetClipRect(m.sdl, nullptr);
  // Also gathers the sprites, lines and particles that drawWorld sorts and draws, so it has to run
  // first in every frame.
  const Camera* cam = p.mainCamera(w);
  const SDL_Color bg = render::sdlColor(cam ? cam->background : Color{0, 0, 0, 1});
  SDL_SetRenderDrawBlendMode(m.sdl, SDL_BLENDMODE_NONE);
  // The background's own alpha is ignored; the clear is opaque. Without a camera the frame is
  // cleared to black and the world is skipped, but canvases and overlays are still drawn.
  SDL_SetRenderDrawColor(m.sdl, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(m.sdl);
  SDL_SetRenderDrawBlendMode(m.sdl, SDL_BLENDMODE_BLEND);
  if (m.recordLayout) m.drawn = {};
  p.record(m.recordLayout ? &m.drawn : nullptr);
  if (cam) p.drawWorld(w, *cam);
  p.drawCanvases(w);
  p.drawOverlays(w);
  // Must come before the present, after which SDL no longer guarantees the contents of the back
  // buffer.
  m.afterDraw(w.time().frameCount());
  p.cache().endFrame();
  if (m.present) SDL_RenderPresent(m.sdl);
}

Vec2 Renderer::outputSize() const { return impl_->painter->size(); }

// Holds one request at a time: a new one replaces the last and clears its result.
void Renderer::requestScreenshot(std::string path, long long frame) {
  impl_->screenshotPath = std::move(path);
  impl_->screenshotFrame = frame;
  impl_->screenshotWritten = false;
  impl_->screenshotError.clear();
}

bool Renderer::screenshotWritten() const { return impl_->screenshotWritten; }
const std::string& Renderer::screenshotError() const { return impl_->screenshotError; }
void Renderer::setCapture(bool on) { impl_->capture = on; }
void Renderer::setRecordLayout(bool on) { impl_->recordLayout = on; }
void Renderer::setIdle(bool idle) { impl_->idle = idle; }
const Renderer::Drawn& Renderer::drawn() const { return impl_->drawn; }
const Capture& Renderer::lastCapture() const { return impl_->last; }
std::size_t Renderer::cachedTextures() const { return impl_->painter->cache().size(); }

}  // namespace eng
