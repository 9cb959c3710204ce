// The world pass: sprites, lines and particles seen by the main camera.
#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/painter.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect.h"

namespace eng::render {

void Painter::collect(SceneObject& o) {
  if (o.destroyed() || !o.activeInHierarchy()) return;
  for (auto& c : o.components()) {
    if (!c->isActiveAndEnabled()) continue;
    Component* p = c.get();
    if (auto* s = dynamic_cast<SpriteRenderer*>(p))
      items_.push_back({s->sortOrder, p->creationOrder(), p});
    else if (auto* l = dynamic_cast<LineRenderer*>(p))
      items_.push_back({l->sortOrder, p->creationOrder(), p});
    else if (auto* ps = dynamic_cast<ParticleSystem*>(p))
      items_.push_back({ps->sortOrder, p->creationOrder(), p});
    else if (auto* cam = dynamic_cast<Camera*>(p))
      cameras_.push_back(cam);
    else if (auto* cv = dynamic_cast<Canvas*>(p))
      if (cv->isRoot()) canvases_.push_back(cv);
  }
  for (SceneObject* ch : o.children()) collect(*ch);
}

const Camera* Painter::mainCamera(World& w) {
  items_.clear();
  cameras_.clear();
  canvases_.clear();
  for (SceneObject* r : w.roots()) collect(*r);
  const Camera* first = nullptr;
  for (const Camera* c : cameras_) {
    if (c->object().compareTag("MainCamera")) return c;
    if (!first || c->creationOrder() < first->creationOrder()) first = c;
  }
  return first;
}

void Painter::drawWorld(World&, const Camera& cam) {
  std::sort(items_.begin(), items_.end());
  for (const WorldItem& it : items_) {
    if (auto* s = dynamic_cast<const SpriteRenderer*>(it.component))
      drawSprite(*s, cam);
    else if (auto* l = dynamic_cast<const LineRenderer*>(it.component))
      drawLine(*l, cam);
    else if (auto* p = dynamic_cast<const ParticleSystem*>(it.component))
      drawParticles(*p, cam);
  }
}

void Painter::drawSprite(const SpriteRenderer& s, const Camera& cam) {
  if (!s.sprite || s.color.a <= 0) return;
  const SceneObject& o = s.object();
  const Vec2 base = s.size.x != 0 || s.size.y != 0 ? s.size : s.sprite->worldSize();
  const Vec3 scale = o.lossyScale();
  const float ppu = cam.pixelsPerUnit(size());
  float w = base.x * scale.x * ppu, h = base.y * scale.y * ppu;
  // A negative scale mirrors like a flip.
  const bool fx = s.flipX != (w < 0), fy = s.flipY != (h < 0);
  w = std::fabs(w);
  h = std::fabs(h);
  if (w < 0.01f || h < 0.01f) return;
  const SDL_FPoint p = toSdl(cam.worldToScreen(o.position(), size()));
  const float reach = w + h;  // covers any rotation about any pivot inside the sprite
  if (p.x + reach < 0 || p.x - reach > width_ || p.y + reach < 0 || p.y - reach > height_) return;
  SDL_Texture* tex = cache_.sprite(s.sprite, w, h);
  if (!tex) return;
  // The pivot mirrors with the image so that a flipped sprite turns about the same point.
  const float px = fx ? 1 - s.sprite->pivot.x : s.sprite->pivot.x;
  const float py = fy ? 1 - s.sprite->pivot.y : s.sprite->pivot.y;
  SDL_FRect dst{p.x - px * w, p.y - (1 - py) * h, w, h};
  const float angle = o.worldAngleZ();
  if (std::remainder(angle, 360.0f) == 0) {
    // An upright sprite covers whole pixels from its rounded left edge to its rounded right
    // edge (and so on for top and bottom): sprites laid edge to edge, like ground tiles, then
    // share their border pixel instead of leaving a seam where both edges were rounded away.
    const float x0 = std::round(dst.x), y0 = std::round(dst.y);
    dst = {x0, y0, std::round(dst.x + w) - x0, std::round(dst.y + h) - y0};
    if (dst.w < 1 || dst.h < 1) return;
  }
  const SDL_FPoint centre{p.x - dst.x, p.y - dst.y};
  const SDL_Color c = sdlColor(s.color);
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  const int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
  // SDL turns clockwise on a screen whose y points down; world angles turn anticlockwise.
  SDL_RenderCopyExF(sdl_, tex, nullptr, &dst, -angle, &centre, static_cast<SDL_RendererFlip>(flip));
}

void Painter::drawLine(const LineRenderer& l, const Camera& cam) {
  if (l.color.a <= 0) return;
  const SDL_FPoint a = toSdl(cam.worldToScreen(l.start, size()));
  const SDL_FPoint b = toSdl(cam.worldToScreen(l.end, size()));
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::hypot(dx, dy);
  if (len < 1e-4f) return;
  const float half = std::max(1.0f, l.width * cam.pixelsPerUnit(size())) / 2;
  const float nx = -dy / len * half, ny = dx / len * half;
  const Quad q{{a.x - nx, a.y - ny}, {b.x - nx, b.y - ny}, {a.x + nx, a.y + ny}};
  static constexpr Vec2 kCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  polygon(nullptr, sdlColor(l.color), q, kCorners, 4);
}

void Painter::drawParticles(const ParticleSystem& ps, const Camera& cam) {
  const auto& parts = ps.particles();
  if (parts.empty()) return;
  const float ppu = cam.pixelsPerUnit(size());
  const float largest = std::max(ps.startSize, ps.endSize) * ppu;
  SDL_Texture* tex = ps.sprite ? cache_.sprite(ps.sprite, largest, largest) : cache_.disc();
  if (!tex) return;
  resetModulation(tex);
  // One batch for the whole system.
  verts_.clear();
  indices_.clear();
  for (const auto& p : parts) {
    const float half = ps.sizeOf(p) * ppu / 2;
    const Color col = ps.colorOf(p);
    if (half <= 0 || col.a <= 0) continue;
    const SDL_FPoint c = toSdl(cam.worldToScreen({p.pos.x, p.pos.y, 0}, size()));
    if (c.x + half < 0 || c.x - half > width_ || c.y + half < 0 || c.y - half > height_) continue;
    const SDL_Color sc = sdlColor(col);
    const int base = static_cast<int>(verts_.size());
    verts_.push_back({{c.x - half, c.y - half}, sc, {0, 0}});
    verts_.push_back({{c.x + half, c.y - half}, sc, {1, 0}});
    verts_.push_back({{c.x + half, c.y + half}, sc, {1, 1}});
    verts_.push_back({{c.x - half, c.y + half}, sc, {0, 1}});
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  }
  geometry(tex);
}

}  // namespace eng::render
