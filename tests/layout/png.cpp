/*
 * Shrinks a PNG with SDL by averaging square blocks of pixels, and reports a failed step through
 * its return value and an error text.
 */
#include "layout/png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

namespace layoutcheck {

bool writeReduced(const std::string& from, const std::string& to, int maxWidth,
                  std::string& error) {
  using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
  Surface loaded(IMG_Load(from.c_str()), SDL_FreeSurface);
  if (!loaded) {
    error = IMG_GetError();
    return false;
  }
  // A fixed four bytes per pixel lets the loops below index channels directly, whatever format the
  // file had.
  Surface src(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  if (!src) {
    error = SDL_GetError();
    return false;
  }
  // Rounded up so the result never exceeds maxWidth: 2400 pixels at 640 give k = 4 and a width of
  // 600. A narrower picture keeps k = 1. Columns and rows beyond the last whole block are dropped.
  const int k = std::max(1, (src->w + maxWidth - 1) / maxWidth);
  const int w = src->w / k, h = src->h / k;
  Surface dst(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  if (!dst) {
    error = SDL_GetError();
    return false;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < k; ++dy) {
        const auto* row = static_cast<const Uint8*>(src->pixels) + (y * k + dy) * src->pitch;
        for (int dx = 0; dx < k; ++dx)
          for (int c = 0; c < 4; ++c) sum[c] += row[(x * k + dx) * 4 + c];
      }
      auto* out = static_cast<Uint8*>(dst->pixels) + y * dst->pitch + x * 4;
      for (int c = 0; c < 4; ++c) out[c] = static_cast<Uint8>(sum[c] / (k * k));
    }
  if (IMG_SavePNG(dst.get(), to.c_str()) != 0) {
    error = IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace layoutcheck
