#pragma once
// Textures made for one SDL renderer: sprites (vector sprites rasterised near the size they are
// drawn), rendered text and the engine's own shapes. Entries not drawn for a while are freed.
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/sprite.h"

namespace eng::render {

struct SdlDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
template <class T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// Raster size for a vector sprite drawn `px` pixels wide or high: steps of about 1/8 so that a
// sprite whose scale changes each frame is not rasterised each frame.
int rasterSize(float px);

class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // A texture for drawing the sprite about w x h pixels large; null if it cannot be decoded.
  SDL_Texture* sprite(const SpriteRef& sprite, float w, float h);
  struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  // White text at `px` pixels, wrapped at `wrapWidth` pixels (0: only at newlines), its lines
  // aligned 0 left, 1 centre, 2 right.
  TextTexture text(const FontRef& font, int px, const std::string& text, int wrapWidth, int align);
  // A soft white disc, for particles without a sprite.
  SDL_Texture* disc();
  // Called once per drawn frame: frees what has not been drawn for a while.
  void endFrame();
  std::size_t size() const { return sprites_.size() + texts_.size(); }

 private:
  struct SpriteEntry {
    std::weak_ptr<const Sprite> owner;
    const Sprite* key;
    int w, h;  // raster size; 0 for bitmaps
    SdlPtr<SDL_Texture> texture;
    long long used;
  };
  struct FontEntry {
    FontRef font;
    int px;
    SdlPtr<TTF_Font> ttf;
    long long used;
  };
  struct TextEntry {
    TTF_Font* ttf;
    std::string text;
    int wrap, align;
    TextTexture tex;
    SdlPtr<SDL_Texture> texture;
    long long used;
  };
  TTF_Font* font(const FontRef& font, int px);
  SDL_Texture* upload(SDL_Surface* s);

  SDL_Renderer* renderer_;
  std::vector<SpriteEntry> sprites_;
  std::vector<FontEntry> fonts_;
  std::vector<TextEntry> texts_;
  SdlPtr<SDL_Texture> disc_;
  long long frame_ = 0;
};

}  // namespace eng::render
