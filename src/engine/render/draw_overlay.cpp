// The engine's own overlays, drawn above every canvas: the house network's adverts, notices such
// as "Copied", and over everything the prompt to turn a screen held upright.
#include <algorithm>
#include <cmath>

#include "engine/platform/ads.h"
#include "engine/platform/house_ads.h"
#include "engine/platform/notices.h"
#include "engine/render/painter.h"
#include "engine/ui/ui_system.h"

namespace eng::render {

namespace {
// A notice is solid until its last 0.3 seconds; with 0.15 left its alpha is 0.5.
constexpr float kFadeSeconds = 0.3f;
const SDL_Color kInk{32, 36, 74, 255};
const SDL_Color kWhite{255, 255, 255, 255};
const SDL_Color kGold{255, 216, 74, 255};
}  // namespace

// The order of the calls is the stacking order: adverts lie lowest, and the turn prompt comes last
// because it paints the whole screen. Without a UI system the notices get the full screen as their
// usable area and no prompt is drawn.
void Painter::drawOverlays(World& w) {
  drawHouseAds(w);
  const UiSystem* ui = UiSystem::of(w);
  if (const auto* notices = w.system<platform::Notices>())
    drawNotices(notices->shown(), ui ? ui->usableArea() : Rect{{0, 0}, size()});
  if (ui && ui->portrait()) drawTurnPrompt(ui->turnPrompt());
}

// Tries sizes downwards, a tenth less each time in whole numbers, until the text fits: 20 goes to
// 18, 16, 14, 12, 10, 9 and 8. The search ends at 8 even if the text is still too wide, so callers
// cannot count on a fit. A text without a texture also ends it, since a smaller size would tell
// nothing.
int Painter::fittingSize(const std::string& text, int px, float width) {
  const FontRef& font = defaultFont();
  if (!font) return px;
  for (; px > 8; px = px * 9 / 10) {
    const auto tt = cache_.text(font, px, text, 0, 1);
    if (!tt.texture || tt.width <= width) break;
  }
  return px;
}

// Draws one unwrapped line centred on a point and returns false if the font or the texture is
// missing.
bool Painter::label(const std::string& text, int px, SDL_FPoint centre, SDL_Color color) {
  const FontRef& font = defaultFont();
  if (!font) return false;
  const auto tt = cache_.text(font, px, text, 0, 1);
  if (!tt.texture) return false;
  // Whole pixels keep the text from being resampled between two of them.
  const SDL_FRect dst{std::round(centre.x - tt.width / 2.0f),
                      std::round(centre.y - tt.height / 2.0f), static_cast<float>(tt.width),
                      static_cast<float>(tt.height)};
  // The cached texture is fetched without a colour and keeps its last tint, so both colour and
  // alpha are set before each copy.
  SDL_SetTextureColorMod(tt.texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(tt.texture, color.a);
  SDL_RenderCopyF(sdl_, tt.texture, nullptr, &dst);
  return true;
}

SDL_FRect Painter::toSdl(const platform::HouseAdScene::Box& b) const {
  // The scene's boxes have y pointing up while an SDL rectangle starts at its top left, so the
  // corner to convert is (min.x, max.y).
  const SDL_FPoint tl = toSdl(Vec2{b.min.x, b.max.y});
  return {tl.x, tl.y, b.max.x - b.min.x, b.max.y - b.min.y};
}

void Painter::drawHouseAds(World& w) {
  const platform::Ads* ads = platform::Ads::of(w);
  const platform::HouseAdNetwork* house = ads ? ads->house() : nullptr;
  if (!house) return;
  // The network fills in the scene for this screen size, and everything below draws from that
  // description alone.
  house->describe(size(), adScene_);
  const platform::HouseAdScene& s = adScene_;
  for (const auto& b : s.banners) {
    const SDL_FRect r = toSdl(b.box);
    rect(r, {59, 42, 107, 255});
    rect({r.x, r.y + r.h - 2, r.w, 2}, kGold);
    // An "Ad" badge at the left, the advert's line in the middle.
    const float side = r.h * 0.6f;
    // All measures follow the banner's height: at 50 pixels the badge is 39 by 30, set 15 in from
    // the left and 10 down from the top.
    const SDL_FRect badge{r.x + r.h * 0.3f, r.y + (r.h - side) / 2, side * 1.3f, side};
    rect(badge, kGold);
    label("Ad", static_cast<int>(side * 0.6f), {badge.x + badge.w / 2, badge.y + badge.h / 2},
          kInk);
    label(b.text, static_cast<int>(r.h * 0.42f), {r.x + r.w / 2, r.y + r.h / 2}, kWhite);
  }
  if (!s.fullScreen) return;
  const SDL_FRect screen = toSdl(s.screen);
  const float unit = std::min(screen.w, screen.h);
  // The full-screen advert is painted after the banners and so covers those that lie under it.
  rect(screen, kInk);
  const SDL_FRect card{screen.x + screen.w * 0.15f, screen.y + screen.h * 0.2f, screen.w * 0.7f,
                       screen.h * 0.6f};
  rect(card, {46, 125, 215, 255});
  label("House advert", static_cast<int>(unit * 0.035f), {screen.x + unit * 0.16f, unit * 0.05f},
        {170, 176, 200, 255});
  label(s.title, static_cast<int>(unit * 0.14f), {card.x + card.w / 2, card.y + card.h * 0.38f},
        kWhite);
  label(s.message, static_cast<int>(unit * 0.05f), {card.x + card.w / 2, card.y + card.h * 0.72f},
        s.rewardReady ? kGold : kWhite);
  // The close control: a light square with a cross, brighter once closing earns the reward.
  const SDL_FRect c = toSdl(s.closeButton);
  rect(c, s.rewardReady ? kWhite : SDL_Color{154, 160, 184, 255});
  // In a 40 pixel button the cross starts 10 pixels in and its strokes are 4.8 thick; small
  // buttons still get strokes of 3.
  const float inset = c.w * 0.25f, half = std::max(1.5f, c.w * 0.06f);
  const SDL_FPoint a{c.x + inset, c.y + inset}, b{c.x + c.w - inset, c.y + c.h - inset};
  const SDL_FPoint d{c.x + c.w - inset, c.y + inset}, e{c.x + inset, c.y + c.h - inset};
  static constexpr Vec2 kCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (auto [p, q] : {std::pair{a, b}, std::pair{d, e}}) {
    const float dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
    // (nx, ny) stands at right angles to the stroke and is `half` long. The quad takes the
    // stroke's length as its bottom edge and its thickness as its left edge.
    const float nx = -dy / len * half, ny = dx / len * half;
    polygon(nullptr, kInk, {{p.x - nx, p.y - ny}, {q.x - nx, q.y - ny}, {p.x + nx, p.y + ny}},
            kCorners, 4);
  }
}

// Walks the list backwards, so the last notice sits lowest and earlier ones are stacked above it.
void Painter::drawNotices(const std::vector<platform::Notice>& list, const Rect& usable) {
  // Stacked up from near the bottom of the usable area, sized to the screen's shorter side.
  const float unit = static_cast<float>(std::min(width_, height_));
  const float room = usable.size().x;
  // SDL's y runs down, so the usable area's lower edge is subtracted from the height: on a 1280 by
  // 720 screen with that edge at 0, the first box ends at 662.4.
  float bottom = height_ - usable.min.y - unit * 0.08f;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const FontRef& font = defaultFont();
    if (!font) return;
    const int full = std::max(12, static_cast<int>(unit * 0.04f));
    // The box adds 1.6 times the text size as side padding. Holding back twice the full size
    // therefore keeps it within the usable width, as long as the text could be shrunk to fit.
    const int px = fittingSize(it->text, full, room - 2 * full);
    const auto tt = cache_.text(font, px, it->text, 0, 1);
    // A notice that cannot be drawn takes no room in the stack.
    if (!tt.texture) continue;
    const float alpha = clamp01(it->secondsLeft / kFadeSeconds);
    const float padX = px * 0.8f, padY = px * 0.4f;
    const float w = tt.width + 2 * padX, h = tt.height + 2 * padY;
    const SDL_FRect box{usable.centre().x - w / 2, bottom - h, w, h};
    rect(box, sdlColor({0.1f, 0.1f, 0.12f, 0.85f * alpha}));
    label(it->text, px, {box.x + w / 2, box.y + h / 2}, sdlColor({1, 1, 1, alpha}));
    if (drawn_) {
      // The record has y pointing up, so the box's bottom edge becomes its minimum.
      drawn_->notices.push_back({{box.x, height_ - box.y - h}, {box.x + w, height_ - box.y}});
      drawn_->texts.push_back(
          {it->text, {static_cast<float>(tt.width), static_cast<float>(tt.height)}, {w, h}});
    }
    bottom = box.y - px * 0.5f;
  }
}

void Painter::drawTurnPrompt(const TurnPromptCopy& copy) {
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  const float unit = std::min(w, h);
  rect({0, 0, w, h}, kInk);
  // A phone upright, an arrow, the same phone on its side.
  auto outline = [this](SDL_FRect r, float t, SDL_Color c) {
    // The corners are painted twice, which would show with a translucent colour; both calls below
    // pass opaque ones.
    rect({r.x, r.y, r.w, t}, c);
    rect({r.x, r.y + r.h - t, r.w, t}, c);
    rect({r.x, r.y, t, r.h}, c);
    rect({r.x + r.w - t, r.y, t, r.h}, c);
  };
  const float pw = unit * 0.2f, ph = unit * 0.36f, t = std::max(2.0f, unit * 0.014f);
  const float cy = h * 0.38f;
  // On a 720 by 1280 screen the upright phone spans x 57.6 to 201.6 and the lying one 403.2 to
  // 662.4, which leaves equal margins and room for the arrow from 273.6 to 388.8.
  outline({w / 2 - unit * 0.42f, cy - ph / 2, pw, ph}, t, {154, 160, 184, 255});
  outline({w / 2 + unit * 0.42f - ph, cy - pw / 2, ph, pw}, t, kWhite);
  const float ax = w / 2 - unit * 0.12f, aw = unit * 0.16f, ah = unit * 0.05f;
  rect({ax, cy - ah / 4, aw * 0.6f, ah / 2}, kGold);
  static constexpr Vec2 kTip[3] = {{0, 0}, {0, 1}, {1, 0.5f}};
  // The tip fills the last 40 percent of the arrow: a triangle with its base on the quad's left
  // edge and its point halfway up the right one.
  polygon(nullptr, kGold,
          {{ax + aw * 0.6f, cy + ah / 2}, {ax + aw, cy + ah / 2}, {ax + aw * 0.6f, cy - ah / 2}},
          kTip, 3);
  const FontRef& font = defaultFont();
  if (!font) return;
  float y = h * 0.62f;
  const std::pair<const std::string&, float> lines[] = {{copy.heading, 0.1f}, {copy.line, 0.055f}};
  for (const auto& [text, share] : lines) {
    if (text.empty()) continue;
    // With a shorter side of 720 the heading starts at 72 pixels and the line at 39, and each
    // shrinks if it is wider than 88 percent of the screen.
    const int px = fittingSize(text, static_cast<int>(unit * share), w * 0.88f);
    const auto tt = cache_.text(font, px, text, 0, 1);
    label(text, px, {w / 2, y}, share > 0.08f ? kWhite : SDL_Color{200, 206, 230, 255});
    if (drawn_)
      drawn_->texts.push_back(
          {text, {static_cast<float>(tt.width), static_cast<float>(tt.height)}, {w * 0.88f, h}});
    // The step follows the size really used, so a shrunken heading draws the next line closer.
    y += px * 1.6f;
  }
  if (drawn_) drawn_->turnPrompt = true;
}

}  // namespace eng::render
