#pragma once
// What the renderer's drawing passes share: the SDL renderer, its textures, the output size and
// scratch lists kept from frame to frame so that drawing allocates nothing in steady state.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/platform/house_ads.h"
#include "engine/platform/notices.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"

namespace eng {
class Camera;
class Canvas;
class Image;
class LineRenderer;
class ParticleSystem;
class SpriteRenderer;
class Text;
struct TurnPromptCopy;
class UiRect;
}  // namespace eng

namespace eng::render {

// A parallelogram on screen in SDL coordinates (origin top-left): local (u, v) in 0..1, v up,
// maps to bl + (br - bl) u + (tl - bl) v.
struct Quad {
  SDL_FPoint bl, br, tl;
  SDL_FPoint at(float u, float v) const {
    return {bl.x + (br.x - bl.x) * u + (tl.x - bl.x) * v,
            bl.y + (br.y - bl.y) * u + (tl.y - bl.y) * v};
  }
};

SDL_Color sdlColor(Color c);
Color multiply(Color a, Color b);
void resetModulation(SDL_Texture* tex);

class Painter {
 public:
  Painter(SDL_Renderer* sdl, int width, int height);
  SDL_Renderer* sdl() const { return sdl_; }
  TextureCache& cache() { return cache_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  void setSize(int w, int h) { width_ = w, height_ = h; }
  // Screen point (origin bottom-left) to SDL's coordinates.
  SDL_FPoint toSdl(Vec2 p) const { return {p.x, static_cast<float>(height_) - p.y}; }
  const FontRef& defaultFont();

  // A convex polygon fanned from its first point; `local` points are in the quad's (u, v)
  // space and also give the texture coordinates.
  void polygon(SDL_Texture* tex, SDL_Color color, const Quad& q, const Vec2* local, int n);
  // Draws the triangles of `verts_` and `indices_`. SDL's software rasteriser overflows (and
  // reads outside the texture) once a triangle's doubled pixel area times the texture's larger
  // side passes 2^29, so on that renderer such triangles are split until well below it.
  void geometry(SDL_Texture* tex);
  void rect(SDL_FRect r, SDL_Color color);
  // One line of text in the default font centred on `centre`; false if nothing could be drawn.
  bool label(const std::string& text, int px, SDL_FPoint centre, SDL_Color color);

  // Where drawn texts and boxes are noted for this frame; null: nowhere.
  void record(Renderer::Drawn* drawn) { drawn_ = drawn; }

  // Draw passes (draw_world.cpp, draw_ui.cpp, draw_overlay.cpp).
  const Camera* mainCamera(World& w);
  void drawWorld(World& w, const Camera& cam);
  void drawCanvases(World& w);
  void drawOverlays(World& w);

 private:
  struct WorldItem {
    int sortOrder;
    std::uint64_t order;
    Component* component;
    bool operator<(const WorldItem& o) const {
      return sortOrder != o.sortOrder ? sortOrder < o.sortOrder : order < o.order;
    }
  };
  void collect(SceneObject& o);
  void drawSprite(const SpriteRenderer& s, const Camera& cam);
  void drawLine(const LineRenderer& l, const Camera& cam);
  void drawParticles(const ParticleSystem& p, const Camera& cam);
  void drawUiTree(SceneObject& o, const Canvas& canvas, const SDL_Rect* clip);
  void drawImage(const Image& img, const UiRect& r, const Canvas& canvas);
  void drawText(const Text& t, const UiRect& r, const Canvas& canvas);
  Quad uiQuad(const UiRect& r, const Canvas& canvas) const;
  SDL_FRect toSdl(const platform::HouseAdScene::Box& b) const;
  void drawHouseAds(World& w);
  void drawNotices(const std::vector<platform::Notice>& list, const Rect& usable);
  void drawTurnPrompt(const TurnPromptCopy& copy);
  // The largest size up to `px` at which `text` fits `width` pixels on one line.
  int fittingSize(const std::string& text, int px, float width);

  SDL_Renderer* sdl_;
  int width_, height_;
  TextureCache cache_;
  FontRef defaultFont_;
  bool defaultFontTried_ = false;
  std::vector<WorldItem> items_;
  std::vector<Camera*> cameras_;
  std::vector<Canvas*> canvases_;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
  std::vector<SDL_Vertex> split_;
  bool software_ = false;
  platform::HouseAdScene adScene_;
  Renderer::Drawn* drawn_ = nullptr;
};

}  // namespace eng::render
