// The UI pass: every root canvas by sort order, its images and texts in tree order, masks
// clipping their children.
#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/painter.h"
#include "engine/ui/rect.h"
#include "engine/ui/widgets.h"

namespace eng::render {

namespace {
float distance(SDL_FPoint a, SDL_FPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The axis-aligned box around a (possibly turned) rectangle.
SDL_FRect bounds(const Quad& q) {
  // Once the rectangle is turned, any of the four corners can be the outermost, so all are
  // compared: a 10 pixel square turned by 45 degrees gets a box about 14.1 wide.
  const SDL_FPoint tr = q.at(1, 1), br = q.at(1, 0);
  const float x0 = std::min({q.bl.x, q.tl.x, tr.x, br.x});
  const float x1 = std::max({q.bl.x, q.tl.x, tr.x, br.x});
  const float y0 = std::min({q.bl.y, q.tl.y, tr.y, br.y});
  const float y1 = std::max({q.bl.y, q.tl.y, tr.y, br.y});
  return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

void Painter::drawCanvases(World&) {
  // Later canvases cover earlier ones. Creation order settles equal sort orders, so overlapping
  // canvases do not swap places between frames.
  std::stable_sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder
                                        : a->creationOrder() < b->creationOrder();
  });
  for (const Canvas* c : canvases_) {
    // A world canvas without a camera has no way onto the screen and is skipped with its whole
    // tree.
    if (!c->overScreen() && !c->worldCamera) continue;
    drawUiTree(c->object(), *c, nullptr);
  }
  // What is drawn after the canvases must not inherit a clip.
  SDL_RenderSetClipRect(sdl_, nullptr);
}

Quad Painter::uiQuad(const UiRect& r, const Canvas& canvas) const {
  Vec3 w[4];
  r.worldCorners(w);
  // Screen canvases have screen pixels as world units; world canvases go through their camera.
  auto screen = [&](Vec3 p) {
    const Camera* cam = canvas.overScreen() ? nullptr : canvas.worldCamera.get();
    return toSdl(cam ? cam->worldToScreen(p, size()) : p.xy());
  };
  // Three corners, bottom left, bottom right and top left, are enough to describe a turned or
  // mirrored rectangle; the fourth follows from them.
  return {screen(w[0]), screen(w[3]), screen(w[1])};
}

// Draws an object's own graphics first and its children over them. `clip` is the clip already set
// on the renderer, null for none; each call leaves it as it found it. An inactive object hides
// everything below it.
void Painter::drawUiTree(SceneObject& o, const Canvas& canvas, const SDL_Rect* clip) {
  if (o.destroyed() || !o.activeInHierarchy()) return;
  const UiRect* rect = o.find<UiRect>();
  const Mask* mask = o.find<Mask>();
  // A mask needs a rectangle to clip to; without one it has no effect.
  const bool masking = mask && mask->isActiveAndEnabled() && rect;
  if (rect) {
    for (auto& c : o.components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* img = dynamic_cast<const Image*>(c.get())) {
        if (!masking || mask->showMaskGraphic) drawImage(*img, *rect, canvas);
      } else if (auto* txt = dynamic_cast<const Text*>(c.get())) {
        drawText(*txt, *rect, canvas);
      }
    }
  }
  // Lives in this call's frame because the children hold a pointer to it while they are drawn.
  SDL_Rect inner;
  const SDL_Rect* childClip = clip;
  if (masking) {
    // The renderer clips to upright rectangles only, so a turned mask clips to the box around it.
    const SDL_FRect b = bounds(uiQuad(*rect, canvas));
    // Rounded outwards so that partly covered pixels still show: an extent from 10.4 to 20.2
    // becomes 10 to 21.
    inner = {static_cast<int>(std::floor(b.x)), static_cast<int>(std::floor(b.y)), 0, 0};
    inner.w = std::max(0, static_cast<int>(std::ceil(b.x + b.w)) - inner.x);
    inner.h = std::max(0, static_cast<int>(std::ceil(b.y + b.h)) - inner.y);
    // A mask inside another can only narrow the visible area.
    if (clip) SDL_IntersectRect(clip, &inner, &inner);
    childClip = &inner;
  }
  if (childClip != clip) {
    if (childClip->w <= 0 || childClip->h <= 0) return;  // nothing below shows
    SDL_RenderSetClipRect(sdl_, childClip);
  }
  for (SceneObject* ch : o.children()) drawUiTree(*ch, canvas, childClip);
  // The object's siblings are drawn next and belong under the parent's clip.
  if (childClip != clip) SDL_RenderSetClipRect(sdl_, clip);
}

void Painter::drawImage(const Image& img, const UiRect& r, const Canvas& canvas) {
  Color color = img.color;
  if (const Button* b = img.object().find<Button>(); b && b->isActiveAndEnabled())
    color = multiply(color, b->tint());
  const float fill = clamp01(img.fillAmount);
  // The fill amount counts only when a fill method is set, so a plain image with amount 0 is still
  // drawn.
  if (color.a <= 0 || (img.fillMethod != Image::kFillNone && fill <= 0)) return;
  const Quad q = uiQuad(r, canvas);
  SDL_Texture* tex = nullptr;
  if (img.sprite) {
    // The side lengths are measured along the edges, so a turned image asks for its true size and
    // not that of the box around it.
    tex = cache_.sprite(img.sprite, distance(q.bl, q.br), distance(q.bl, q.tl));
    if (!tex) return;
  }
  const SDL_Color c = sdlColor(color);
  // The radial fill needs the most points, 7: the centre, the top, four corners and the end of the
  // sweep.
  Vec2 pts[8];
  int n = 0;
  // A full fill counts as no fill, which lets it use the single copy below.
  switch (img.fillMethod == Image::kFillNone || fill >= 1 ? Image::kFillNone : img.fillMethod) {
    case Image::kFillHorizontal:  // from the left edge
      pts[n++] = {0, 0}, pts[n++] = {0, 1}, pts[n++] = {fill, 1}, pts[n++] = {fill, 0};
      break;
    case Image::kFillVertical:  // from the bottom edge
      pts[n++] = {0, 0}, pts[n++] = {0, fill}, pts[n++] = {1, fill}, pts[n++] = {1, 0};
      break;
    case Image::kFillRadial: {  // clockwise from the top, about the centre
      const float end = fill * 360;
      pts[n++] = {0.5f, 0.5f};
      pts[n++] = {0.5f, 1};
      // The corners the sweep has passed keep the edges straight.
      static constexpr Vec2 kCorners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
      // The corners lie at 45, 135, 225 and 315 degrees. A fill of 0.5 ends at 180, so it takes
      // the two right-hand corners and finishes at (0.5, 0), the middle of the bottom edge.
      for (int i = 0; i < 4 && 45 + 90 * i < end; ++i) pts[n++] = kCorners[i];
      const float a = end * kDegToRad;
      const float dx = std::sin(a), dy = std::cos(a);
      // Dividing by the larger part stretches the direction until it meets the square's edge: at
      // 45 degrees both parts become 1 and the point is the corner (1, 1).
      const float m = std::max(std::fabs(dx), std::fabs(dy));
      pts[n++] = {0.5f + dx / m / 2, 0.5f + dy / m / 2};
      break;
    }
    default:
      // Upright and unmirrored, a sprite is one copy: the software renderer smears the
      // triangles of large textures.
      if (tex && q.tl.x == q.bl.x && q.br.y == q.bl.y && q.br.x > q.bl.x && q.tl.y < q.bl.y) {
        // Level edges rule out a turn, and the two comparisons rule out mirroring, which would
        // give the copy a negative width or height.
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        const SDL_FRect dst{q.bl.x, q.tl.y, q.br.x - q.bl.x, q.bl.y - q.tl.y};
        SDL_RenderCopyF(sdl_, tex, nullptr, &dst);
        return;
      }
      pts[n++] = {0, 0}, pts[n++] = {0, 1}, pts[n++] = {1, 1}, pts[n++] = {1, 0};
  }
  polygon(tex, c, q, pts, n);
}

void Painter::drawText(const Text& t, const UiRect& r, const Canvas& canvas) {
  if (t.text.empty() || t.color.a <= 0) return;
  const FontRef& font = t.font ? t.font : defaultFont();
  if (!font) return;
  const Quad q = uiQuad(r, canvas);
  // Canvas units to pixels, from how tall the rectangle shows on screen.
  const float units = r.size().y;
  // A rectangle 40 units tall that shows 60 pixels tall gives 1.5, so font size 20 is drawn at 30
  // pixels. One without height falls back on the object's vertical scale.
  const float pxPerUnit =
      units > 0 ? distance(q.bl, q.tl) / units : std::fabs(t.object().lossyScale().y);
  const int px = static_cast<int>(std::lround(t.fontSize * pxPerUnit));
  if (px <= 0) return;
  // The text itself is not turned: it is laid out upright in the box around the rectangle.
  const SDL_FRect b = bounds(q);
  const float x0 = b.x, x1 = b.x + b.w, y0 = b.y, y1 = b.y + b.h;
  // Lines wrap at the rectangle's width unless it is narrower than one letter.
  const int wrap = x1 - x0 >= px ? static_cast<int>(x1 - x0) : 0;
  const auto tt = cache_.text(font, px, t.text, wrap, t.align);
  if (!tt.texture) return;
  const float w = static_cast<float>(tt.width), h = static_cast<float>(tt.height);
  // Between 100 and 300, a text 80 wide starts at 100 for align 0, at 220 for 2 and at 160
  // otherwise. Vertically it is centred, so text that is too tall sticks out equally above and
  // below.
  const float x = t.align == 0 ? x0 : t.align == 2 ? x1 - w : (x0 + x1 - w) / 2;
  if (drawn_) drawn_->texts.push_back({t.text, {w, h}, {x1 - x0, y1 - y0}});
  const SDL_FRect dst{std::round(x), std::round((y0 + y1 - h) / 2), w, h};
  const SDL_Color c = sdlColor(t.color);
  SDL_SetTextureColorMod(tt.texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tt.texture, c.a);
  SDL_RenderCopyF(sdl_, tt.texture, nullptr, &dst);
}

}  // namespace eng::render
