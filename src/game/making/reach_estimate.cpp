#include "game/making/reach_estimate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>

namespace game::levelcheck {

namespace {

// Fractions of the ideal jump the estimate allows, so a target at the very edge of a perfect
// jump counts as out of reach.
constexpr float kHeightMargin = 0.9f;
constexpr float kReachMargin = 0.85f;
constexpr float kSample = 0.25f;  // spacing of the standing points along a surface

struct Node {
  eng::Vec2 at;      // where the player's feet are
  float launch = 0;  // jump height from here (the player's own, or a gadget's)
  float speed = 0;   // run speed of a jump from here
};

// Longest horizontal distance covered by a jump of height `h` that ends `dy` above its start
// (negative: below). None if the jump cannot get that high.
bool reach(const Moves& m, float h, float speed, float dy, float& out) {
  const float v = std::sqrt(2 * m.gravity * h);
  const float disc = v * v - 2 * m.gravity * dy;
  if (dy > h * kHeightMargin || disc < 0) return false;
  out = speed * (v + std::sqrt(disc)) / m.gravity * kReachMargin;
  return true;
}

// Whether a jump of height h from feet position `from` can bring the player's box onto the
// box (c, half): the box may be touched anywhere between the start and the top of the jump.
bool touches(const Moves& m, const Node& n, eng::Vec2 c, eng::Vec2 half) {
  const eng::Vec2 from = n.at;
  const float h = n.launch;
  const eng::Vec2 body{m.halfWidth, m.halfHeight};
  // Lowest and highest centre heights of the box during the jump.
  const float low = from.y + m.halfHeight, high = low + h * kHeightMargin;
  const float dy = std::clamp(c.y, low, high);
  float d = 0;
  if (!reach(m, h, n.speed, dy - low, d)) return false;
  return std::fabs(c.x - from.x) <= d + half.x + body.x && std::fabs(c.y - dy) <= half.y + body.y;
}

// Where something dropped at p lands: the highest surface below it under its x.
bool landing(const LevelShape& s, eng::Vec2 p, eng::Vec2& out) {
  bool found = false;
  for (const Surface& f : s.surfaces)
    if (p.x >= f.x0 && p.x <= f.x1 && f.top <= p.y + 0.05f && (!found || f.top > out.y)) {
      out = {p.x, f.top};
      found = true;
    }
  return found;
}

}  // namespace

std::vector<std::string> unreachable(const LevelShape& s, const std::vector<Target>& targets) {
  const Moves& m = s.moves;
  std::vector<Node> nodes;
  for (const Surface& f : s.surfaces)
    for (float x = f.x0; x <= f.x1 + 1e-3f; x += kSample)
      nodes.push_back({{x, f.top}, m.jumpHeight, m.runSpeed});
  // Gadget arrivals are nodes of their own; springs and turbo strips change the jump.
  std::vector<std::size_t> arrival(s.gadgets.size(), SIZE_MAX);
  for (std::size_t g = 0; g < s.gadgets.size(); ++g) {
    eng::Vec2 at;
    if (s.gadgets[g].launch > 0) {
      arrival[g] = nodes.size();
      const float speed = s.gadgets[g].speed > 0 ? s.gadgets[g].speed : m.runSpeed;
      nodes.push_back({s.gadgets[g].to, s.gadgets[g].launch, speed});
    } else if (landing(s, s.gadgets[g].to, at)) {
      arrival[g] = nodes.size();
      nodes.push_back({at, m.jumpHeight, m.runSpeed});
    }
  }
  std::vector<bool> seen(nodes.size(), false);
  std::deque<std::size_t> open;
  auto visit = [&](std::size_t i) {
    if (!seen[i]) {
      seen[i] = true;
      open.push_back(i);
    }
  };
  eng::Vec2 start;
  if (landing(s, s.spawn, start)) {
    nodes.push_back({start, m.jumpHeight, m.runSpeed});
    seen.push_back(false);
    visit(nodes.size() - 1);
  }
  while (!open.empty()) {
    const Node n = nodes[open.front()];
    open.pop_front();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (seen[i]) continue;
      const eng::Vec2 to = nodes[i].at;
      float d = 0;
      // Running along a surface is a jump of height 0 in this estimate's terms: tiny steps.
      if (std::fabs(to.y - n.at.y) < 0.01f && std::fabs(to.x - n.at.x) <= kSample * 1.01f)
        visit(i);
      else if (reach(m, n.launch, n.speed, to.y - n.at.y, d) && std::fabs(to.x - n.at.x) <= d)
        visit(i);
    }
    // Gadgets touched from here send the player to their arrival node.
    for (std::size_t g = 0; g < s.gadgets.size(); ++g)
      if (arrival[g] != SIZE_MAX && !seen[arrival[g]] &&
          touches(m, n, s.gadgets[g].centre, s.gadgets[g].half))
        visit(arrival[g]);
  }
  std::vector<std::string> out;
  for (const Target& t : targets) {
    bool ok = false;
    for (std::size_t i = 0; i < nodes.size() && !ok; ++i)
      ok = seen[i] && touches(m, nodes[i], t.centre, t.half);
    if (!ok) out.push_back(t.name);
  }
  return out;
}

std::vector<Span> openFalls(const std::vector<Box>& catchers, float x0, float x1, float below,
                            float bodyWidth) {
  constexpr float kInside = 0.01f;
  // The best line runs just inside the top or the bottom of some catcher.
  std::vector<float> heights;
  for (const Box& b : catchers) {
    heights.push_back(b.centre.y + b.half.y - kInside);
    heights.push_back(b.centre.y - b.half.y + kInside);
  }
  std::vector<Span> best{{x0, x1}};
  float bestOpen = x1 - x0;
  for (float y : heights) {
    if (y >= below) continue;
    std::vector<Span> covered;
    for (const Box& b : catchers)
      if (std::fabs(y - b.centre.y) <= b.half.y)
        covered.push_back({b.centre.x - b.half.x, b.centre.x + b.half.x});
    std::sort(covered.begin(), covered.end(), [](Span a, Span b) { return a.x0 < b.x0; });
    std::vector<Span> open;
    float reached = x0, total = 0;
    for (const Span& c : covered) {
      if (c.x0 >= x1 || reached >= x1) break;
      if (c.x0 > reached) open.push_back({reached, c.x0});
      reached = std::max(reached, c.x1);
    }
    if (reached < x1) open.push_back({reached, x1});
    // A crack narrower than the player's body lets no fall through.
    std::vector<Span> wide;
    for (const Span& o : open)
      if (o.x1 - o.x0 >= bodyWidth) {
        wide.push_back(o);
        total += o.x1 - o.x0;
      }
    if (total < bestOpen) {
      bestOpen = total;
      best = wide;
      if (wide.empty()) break;
    }
  }
  return best;
}

}  // namespace game::levelcheck
