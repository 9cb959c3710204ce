#include "engine/render/painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    : sdl_(sdl), width_(width), height_(height), cache_(sdl) {
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(sdl, &info) == 0 && std::strcmp(info.name, "software") == 0;
}

namespace {

// A quarter of the software rasteriser's limit, so rounding never brings a piece near it.
constexpr double kSoftwareLimit = 1 << 27;

SDL_Vertex midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
  SDL_Vertex m = a;
  m.position = {(a.position.x + b.position.x) / 2, (a.position.y + b.position.y) / 2};
  m.tex_coord = {(a.tex_coord.x + b.tex_coord.x) / 2, (a.tex_coord.y + b.tex_coord.y) / 2};
  return m;
}

double doubledArea(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
  return std::fabs(double(b.position.x - a.position.x) * (c.position.y - a.position.y) -
                   double(c.position.x - a.position.x) * (b.position.y - a.position.y));
}

bool outside(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float w, float h) {
  const auto [x0, x1] = std::minmax({a.position.x, b.position.x, c.position.x});
  const auto [y0, y1] = std::minmax({a.position.y, b.position.y, c.position.y});
  return x1 < 0 || y1 < 0 || x0 > w || y0 > h;
}

// Appends triangle abc to `out`, split into four at its edge midpoints until each piece's doubled
// area times `side` is under the limit. Pieces off a w x h screen are dropped, which bounds the
// count however far a triangle reaches past the screen.
void splitInto(std::vector<SDL_Vertex>& out, const SDL_Vertex& a, const SDL_Vertex& b,
               const SDL_Vertex& c, double side, float w, float h, int depth) {
  const double area = doubledArea(a, b, c);
  if (!std::isfinite(area) || outside(a, b, c, w, h)) return;
  if (depth == 0 || area * side < kSoftwareLimit) {
    out.push_back(a), out.push_back(b), out.push_back(c);
    return;
  }
  const SDL_Vertex ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
  splitInto(out, a, ab, ca, side, w, h, depth - 1);
  splitInto(out, ab, b, bc, side, w, h, depth - 1);
  splitInto(out, ca, bc, c, side, w, h, depth - 1);
  splitInto(out, ab, bc, ca, side, w, h, depth - 1);
}

}  // namespace

void Painter::geometry(SDL_Texture* tex) {
  const int ni = static_cast<int>(indices_.size());
  int tw = 0, th = 0;
  if (!software_ || !tex || SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) {
    if (ni > 0)
      SDL_RenderGeometry(sdl_, tex, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                         ni);
    return;
  }
  // Twenty quarterings take an area down 2^40-fold: far beyond any texture on any screen.
  split_.clear();
  for (int i = 0; i + 2 < ni; i += 3)
    splitInto(split_, verts_[indices_[i]], verts_[indices_[i + 1]], verts_[indices_[i + 2]],
              std::max(tw, th), static_cast<float>(width_), static_cast<float>(height_), 20);
  if (!split_.empty())
    SDL_RenderGeometry(sdl_, tex, split_.data(), static_cast<int>(split_.size()), nullptr, 0);
}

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
  geometry(tex);
}

void Painter::rect(SDL_FRect r, SDL_Color color) {
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRectF(sdl_, &r);
}

}  // namespace eng::render
