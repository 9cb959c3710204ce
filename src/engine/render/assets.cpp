#include "engine/render/assets.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cctype>
#include <fstream>
#include <memory>

#include "engine/core/asset.h"
#include "engine/platform/files.h"
#include "engine/render/raster_cache.h"
#include "engine/render/sprite.h"

namespace eng::render {
namespace {

// Debian's folders of the font packages the game is built with (fonts-dejavu-core,
// fonts-comfortaa), the first one named in errors.
constexpr const char* kSystemFontDirs[] = {"/usr/share/fonts/truetype/dejavu/",
                                           "/usr/share/fonts/truetype/comfortaa/"};

// Regular files only: a FIFO or a device at an asset's path is refused, not waited on.
bool readFile(const std::string& path, std::string& out) {
  std::string why;
  return platform::readTextFile(path, 256u << 20, out, why) == platform::FileRead::Ok;
}

bool endsWith(const std::string& s, const char* suffix) {
  const std::string x(suffix);
  if (s.size() < x.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - x.size() + i])) != x[i]) return false;
  return true;
}

// The opening <svg ...> tag gives a size: width and height, or a viewBox.
bool svgHasSize(const std::string& text) {
  const auto start = text.find("<svg");
  if (start == std::string::npos) return false;
  const auto end = text.find('>', start);
  if (end == std::string::npos) return false;
  const std::string tag = text.substr(start, end - start);
  auto has = [&tag](const char* attr) {
    for (auto at = tag.find(attr); at != std::string::npos; at = tag.find(attr, at + 1))
      if (at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]))) return true;
    return false;
  };
  return (has("width=") && has("height=")) || has("viewBox=");
}

// The SVG parser draws whatever it read of a file cut short: the closing tag shows it is whole.
bool svgComplete(const std::string& text) {
  const auto end = text.rfind("</svg>");
  if (end != std::string::npos)
    return text.find_first_not_of(" \t\r\n", end + 6) == std::string::npos;
  // Or the root element closes itself: <svg ... />.
  const auto start = text.find("<svg");
  const auto close = start == std::string::npos ? start : text.find('>', start);
  return close != std::string::npos && text[close - 1] == '/';
}

std::shared_ptr<Asset> loadSprite(const std::string& path, std::string& error) {
  auto s = std::make_shared<Sprite>();
  if (!readFile(path, s->source)) {
    error = "cannot read " + path;
    return nullptr;
  }
  s->vector = endsWith(path, ".svg");
  if (!s->vector && !endsWith(path, ".png")) {
    error = "sprites are .svg or .png files";
    return nullptr;
  }
  // SDL_image 2.6 leaks the parsed image of an SVG that has no size, so those stop here.
  if (s->vector && !svgHasSize(s->source)) {
    error =
        "not a readable image: an SVG needs an <svg> element with width and height or a "
        "viewBox";
    return nullptr;
  }
  if (s->vector && !svgComplete(s->source)) {
    error = "not a readable image: the SVG ends before its closing </svg>";
    return nullptr;
  }
  // The same text rasterised in an earlier run: its natural size was kept then.
  if (s->vector && cachedNaturalSize(s->source, s->width, s->height)) return s;
  // Decoded once here to learn the natural size and to reject broken files early. SDL makes no
  // stream of an empty buffer, and closing that missing stream would crash.
  SDL_RWops* rw = SDL_RWFromConstMem(s->source.data(), static_cast<int>(s->source.size()));
  if (!rw) {
    error =
        "not a readable image: " + std::string(s->source.empty() ? "empty file" : SDL_GetError());
    return nullptr;
  }
  SDL_Surface* img = s->vector ? IMG_LoadSVG_RW(rw) : IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  if (!img || img->w <= 0 || img->h <= 0) {
    error = std::string("not a readable image: ") + (img ? "empty" : IMG_GetError());
    if (img) SDL_FreeSurface(img);
    return nullptr;
  }
  s->width = img->w;
  s->height = img->h;
  SDL_FreeSurface(img);
  if (s->vector) keepNaturalSize(s->source, s->width, s->height);
  return s;
}

std::shared_ptr<Asset> loadFont(const std::string& path, std::string& error) {
  auto f = std::make_shared<Font>();
  if (!readFile(path, f->data)) {
    const std::string contentRoot = Assets::root() + "/";
    const std::string rel = path.compare(0, contentRoot.size(), contentRoot) == 0
                                ? path.substr(contentRoot.size())
                                : "";
    const std::string fallback = rel.empty() ? "" : fallbackFontPath(rel);
    if (fallback.empty() || !readFile(fallback, f->data)) {
      error = "cannot read " + path + (fallback.empty() ? "" : " or " + fallback);
      return nullptr;
    }
  }
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = std::string("cannot start the font library: ") + TTF_GetError();
    return nullptr;
  }
  TTF_Font* probe =
      TTF_OpenFontRW(SDL_RWFromConstMem(f->data.data(), static_cast<int>(f->data.size())), 1, 12);
  if (!probe) {
    error = std::string("not a readable font: ") + TTF_GetError();
    return nullptr;
  }
  TTF_CloseFont(probe);
  return f;
}

}  // namespace

std::string fallbackFontPath(const std::string& contentPath) {
  const std::string prefix = "fonts/";
  if (contentPath.compare(0, prefix.size(), prefix) != 0) return "";
  const std::string name = contentPath.substr(prefix.size());
  if (name.empty() || name.find('/') != std::string::npos) return "";
  for (const char* dir : kSystemFontDirs)
    if (std::ifstream(dir + name)) return dir + name;
  return kSystemFontDirs[0] + name;
}

void registerAssetLoaders() {
  Assets::registerLoader(typeid(Sprite), loadSprite);
  Assets::registerLoader(typeid(Font), loadFont);
}

}  // namespace eng::render
