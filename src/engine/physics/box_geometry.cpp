#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/physics_impl.h"

namespace eng {

WorldBox worldBoxOf(const Collider& c) {
  const Vec2 center = c.worldCenter(), half = c.worldHalfSize();
  return {b2Vec2(center.x, center.y),
          b2Vec2(std::max(half.x, kMinHalfExtent), std::max(half.y, kMinHalfExtent)),
          c.worldAngle() * kDegToRad};
}

b2PolygonShape boxPolygon(b2Vec2 half) {
  b2PolygonShape poly;
  poly.SetAsBox(half.x, half.y);
  poly.m_radius = 0;
  return poly;
}

namespace {

// The largest gap between `b` and a face of `a`, along that face's normal.
float faceSeparation(const b2PolygonShape& a, const b2Transform& ta, const b2PolygonShape& b,
                     const b2Transform& tb) {
  b2Vec2 worldB[b2_maxPolygonVertices];
  for (int j = 0; j < b.m_count; ++j) worldB[j] = b2Mul(tb, b.m_vertices[j]);
  float best = -b2_maxFloat;
  for (int i = 0; i < a.m_count; ++i) {
    const b2Vec2 n = b2Mul(ta.q, a.m_normals[i]), v = b2Mul(ta, a.m_vertices[i]);
    float gap = b2_maxFloat;
    for (int j = 0; j < b.m_count; ++j) gap = std::min(gap, b2Dot(n, worldB[j] - v));
    best = std::max(best, gap);
  }
  return best;
}

}  // namespace

float polygonSeparation(const b2Shape& a, const b2Transform& ta, const b2Shape& b,
                        const b2Transform& tb) {
  // Every shape here is a box. Separating axes rather than GJK: GJK's answer for one box inside
  // another drifts from 0 by the boxes' size times float precision.
  const auto& pa = static_cast<const b2PolygonShape&>(a);
  const auto& pb = static_cast<const b2PolygonShape&>(b);
  return std::max(faceSeparation(pa, ta, pb, tb), faceSeparation(pb, tb, pa, ta));
}

}  // namespace eng
