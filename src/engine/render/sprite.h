#pragma once
#include <memory>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/math.h"

namespace eng {

// An image from an SVG or PNG file. Its world size is pixels / pixelsPerUnit; SVGs are
// rasterised by the renderer at the size they are drawn.
class Sprite : public Asset {
 public:
  static constexpr const char* kAssetKind = "sprite";
  int width = 0, height = 0;  // natural size in pixels
  float pixelsPerUnit = 100;
  Vec2 pivot{0.5f, 0.5f};
  bool vector = false;  // SVG source
  std::string source;   // file contents (SVG text or PNG bytes), decoded by the renderer
  Vec2 worldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
};
using SpriteRef = std::shared_ptr<const Sprite>;

// TrueType font file.
class Font : public Asset {
 public:
  static constexpr const char* kAssetKind = "font";
  std::string data;
};
using FontRef = std::shared_ptr<const Font>;

}  // namespace eng
