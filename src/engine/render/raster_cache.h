#pragma once
// Vector sprites rasterised in earlier runs, kept as files in a folder, named by a hash of the
// SVG's text, the raster size asked for and the rasteriser's version. Rasterising the sprites was
// most of a windowed start's work; reading the pixels back is a small part of it. A file that is
// missing, damaged, cut short, or made from other text or by another rasteriser is passed over,
// and replaced when the sprite is rasterised again. Off until a folder is set.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/render/texture_cache.h"

namespace eng::render {

// Above this many bytes of kept rasters the folder is emptied when it is set, and refilled with
// what is drawn from then on.
inline constexpr std::uint64_t kRasterCacheBytes = 64ull << 20;

// "" turns the cache off. Leftovers of interrupted writes are removed.
void setRasterCacheDir(std::string dir, std::uint64_t maxBytes = kRasterCacheBytes);

// The raster of `svg` asked for at w x h, as kept by keepRaster; null when there is none to use.
SdlPtr<SDL_Surface> cachedRaster(const std::string& svg, int w, int h);
// Keeps the raster made of `svg` when w x h was asked for (32-bit pixels only).
void keepRaster(const std::string& svg, int w, int h, SDL_Surface* raster);

// The natural size of `svg` as the rasteriser found it, kept by keepNaturalSize.
bool cachedNaturalSize(const std::string& svg, int& w, int& h);
void keepNaturalSize(const std::string& svg, int w, int h);

}  // namespace eng::render
