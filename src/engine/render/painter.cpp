#include "engine/render/painter.h"

#include <cmath>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/render/assets.h"

namespace eng::render {

SDL_Color sdlColor(Color c) {
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void resetModulation(SDL_Texture* tex) {
  // Geometry carries its colour in the vertices; a sprite draw may have left a tint behind.
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
}

Painter::Painter(SDL_Renderer* sdl, int width, int height)
    : sdl_(sdl), width_(width), height_(height), cache_(sdl) {}

const FontRef& Painter::defaultFont() {
  if (!defaultFontTried_) {
    defaultFontTried_ = true;
    std::string err;
    defaultFont_ = Assets::get<Font>(kDefaultFont, err);
    if (!defaultFont_) log::error(std::string("no default font ") + kDefaultFont + ": " + err);
  }
  return defaultFont_;
}

void Painter::polygon(SDL_Texture* tex, SDL_Color color, const Quad& q, const Vec2* local, int n) {
  if (n < 3) return;
  if (tex) resetModulation(tex);
  verts_.clear();
  indices_.clear();
  for (int i = 0; i < n; ++i) {
    SDL_Vertex v;
    v.position = q.at(local[i].x, local[i].y);
    v.color = color;
    v.tex_coord = {local[i].x, 1 - local[i].y};
    verts_.push_back(v);
  }
  for (int i = 1; i + 1 < n; ++i) {
    indices_.push_back(0);
    indices_.push_back(i);
    indices_.push_back(i + 1);
  }
  SDL_RenderGeometry(sdl_, tex, verts_.data(), n, indices_.data(),
                     static_cast<int>(indices_.size()));
}

void Painter::rect(SDL_FRect r, SDL_Color color) {
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRectF(sdl_, &r);
}

}  // namespace eng::render
