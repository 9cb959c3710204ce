/*
 * Turns sprites, fonts and strings into SDL textures and keeps them between frames. A request
 * searches its list for a matching entry and stamps it with the current frame number, or else
 * makes and stores a new one. The cache owns what it returns, so callers must not keep the plain
 * pointers past endFrame, which drops entries whose stamp is too old.
 */
#include "engine/render/texture_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/raster_cache.h"

namespace eng::render {
namespace {
constexpr long long kKeepFrames = 300;  // about five seconds
constexpr int kMaxRaster = 4096;
constexpr int kDiscSize = 64;
}  // namespace

int rasterSize(float px) {
  const int n = std::clamp(static_cast<int>(std::ceil(px)), 1, kMaxRaster);
  if (n <= 32) return (n + 7) / 8 * 8;
  // Above 32 the step is an eighth of the largest power of two not above n: for 100, top is 64,
  // step 8 and the result 104; for 1000 they are 512, 64 and 1024.
  int top = 1;
  while (top * 2 <= n) top *= 2;
  const int step = top / 8;
  return std::min(kMaxRaster, (n + step - 1) / step * step);
}

// The renderer is borrowed and must outlive the cache, because destroying it also destroys its
// textures.
TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

TextureCache::~TextureCache() {
  // Textures before fonts before the renderer that owns them.
  texts_.clear();
  sprites_.clear();
  fonts_.clear();
  disc_.reset();
}

SDL_Texture* TextureCache::upload(SDL_Surface* s) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

SDL_Texture* TextureCache::sprite(const SpriteRef& s, float w, float h) {
  if (!s) return nullptr;
  // Bitmaps use 0 x 0, so one texture serves every drawn size.
  const int rw = s->vector ? rasterSize(w) : 0;
  const int rh = s->vector ? rasterSize(h) : 0;
  // The address alone is not enough, as a new sprite may sit where a freed one was. Comparing
  // owners both ways tells them apart.
  for (auto& e : sprites_)
    if (e.key == s.get() && e.w == rw && e.h == rh && !e.owner.owner_before(s) &&
        !s.owner_before(e.owner)) {
      e.used = frame_;
      return e.texture.get();
    }
  SdlPtr<SDL_Surface> surface;
  if (s->vector) surface = cachedRaster(s->source, rw, rh);
  if (!surface) {
    SDL_RWops* rwops = SDL_RWFromConstMem(s->source.data(), static_cast<int>(s->source.size()));
    surface.reset(s->vector ? IMG_LoadSizedSVG_RW(rwops, rw, rh) : IMG_LoadPNG_RW(rwops));
    SDL_RWclose(rwops);
    if (surface && s->vector) keepRaster(s->source, rw, rh, surface.get());
  }
  SdlPtr<SDL_Texture> tex(surface ? upload(surface.get()) : nullptr);
  if (!tex) log::error("cannot draw sprite " + s->path + ": " + SDL_GetError());
  SDL_Texture* raw = tex.get();
  // A failure is cached too, so that it is reported once, not every frame.
  sprites_.push_back({s, s.get(), rw, rh, std::move(tex), frame_});
  return raw;
}

TTF_Font* TextureCache::font(const FontRef& f, int px) {
  for (auto& e : fonts_)
    if (e.font == f && e.px == px) {
      e.used = frame_;
      return e.ttf.get();
    }
  SdlPtr<TTF_Font> ttf(
      TTF_OpenFontRW(SDL_RWFromConstMem(f->data.data(), static_cast<int>(f->data.size())), 1, px));
  if (!ttf) log::error("cannot open font " + f->path + ": " + TTF_GetError());
  TTF_Font* raw = ttf.get();
  // The entry holds the FontRef because SDL_ttf goes on reading glyphs from its bytes, which are
  // not copied. A null font is stored too, so its error is not logged on every call.
  fonts_.push_back({f, px, std::move(ttf), frame_});
  return raw;
}

TextureCache::TextTexture TextureCache::text(const FontRef& f, int px, const std::string& text,
                                             int wrapWidth, int align) {
  if (!f || text.empty() || px <= 0) return {};
  TTF_Font* ttf = font(f, std::min(px, 1000));
  if (!ttf) return {};
  // The size needs no comparison, since each font and size has its own TTF_Font. Looking that up
  // first also stamped the font, so it is never older than its texts.
  for (auto& e : texts_)
    if (e.ttf == ttf && e.wrap == wrapWidth && e.align == align && e.text == text) {
      e.used = frame_;
      return e.tex;
    }
  TTF_SetFontWrappedAlign(ttf, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                               : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                            : TTF_WRAPPED_ALIGN_CENTER);
  SdlPtr<SDL_Surface> surface(TTF_RenderUTF8_Blended_Wrapped(
      ttf, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth)));
  SdlPtr<SDL_Texture> tex(surface ? upload(surface.get()) : nullptr);
  TextTexture out;
  if (tex) out = {tex.get(), surface->w, surface->h};
  texts_.push_back({ttf, text, wrapWidth, align, out, std::move(tex), frame_});
  return out;
}

SDL_Texture* TextureCache::disc() {
  if (disc_) return disc_.get();
  SdlPtr<SDL_Surface> s(
      SDL_CreateRGBSurfaceWithFormat(0, kDiscSize, kDiscSize, 32, SDL_PIXELFORMAT_RGBA32));
  if (!s) return nullptr;
  // White with an alpha falling off over the outer pixel of the radius.
  const float r = kDiscSize / 2.0f;
  for (int y = 0; y < kDiscSize; ++y) {
    auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < kDiscSize; ++x) {
      // Measured from the pixel's centre: at x 0, y 32 the distance is about 31.5, so a is about
      // 0.5 and the alpha 126.
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      const float a = std::clamp(r - d, 0.0f, 1.0f);
      row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
      row[x * 4 + 3] = static_cast<Uint8>(std::lround(a * 255));
    }
  }
  disc_.reset(upload(s.get()));
  return disc_.get();
}

void TextureCache::endFrame() {
  ++frame_;
  // An entry stamped 10 survives the sweep at frame 300 (old is 0) and goes at 360 (old is 60).
  if (frame_ % 60 != 0) return;
  const long long old = frame_ - kKeepFrames;
  auto stale = [old](const auto& e) { return e.used < old; };
  texts_.erase(std::remove_if(texts_.begin(), texts_.end(), stale), texts_.end());
  sprites_.erase(
      std::remove_if(sprites_.begin(), sprites_.end(),
                     [old](const SpriteEntry& e) { return e.used < old || e.owner.expired(); }),
      sprites_.end());
  // Fonts after texts: a text entry names its font.
  fonts_.erase(std::remove_if(fonts_.begin(), fonts_.end(), stale), fonts_.end());
}

}  // namespace eng::render
