#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace eng {

class Window;

// Pixels of one drawn frame, rows from the top.
struct Capture {
  int width = 0, height = 0;
  std::vector<ByteColor> pixels;
  // x from the left, y from the bottom, like every screen point of the engine.
  ByteColor at(int x, int y) const { return pixels[(height - 1 - y) * width + x]; }
};

// Draws the frame: the camera's background, the world's sprites, lines and particles by sort
// order then creation order, the canvases by sort order with their images and texts in tree
// order, then the engine's own overlays (house adverts, the share notice).
class Renderer final : public System {
 public:
  // Draws into the window and presents each frame.
  static std::unique_ptr<Renderer> forWindow(Window& window);
  // Draws into an image in memory with SDL's software renderer; no display is touched.
  static std::unique_ptr<Renderer> offscreen(int width, int height, std::string& error);
  static Renderer* of(World& w) { return w.system<Renderer>(); }
  ~Renderer() override;
  int order() const override { return 100; }  // after the systems that move things

  void render(World& w) override;
  // Drawing size in pixels.
  Vec2 outputSize() const;

  // Writes frame `frame` (the world's frame count while it is drawn) to a PNG file.
  void requestScreenshot(std::string path, long long frame);
  bool screenshotWritten() const;
  const std::string& screenshotError() const;  // "" unless writing failed
  // Keeps the pixels of each drawn frame (tests).
  void setCapture(bool on);
  const Capture& lastCapture() const;
  // What a frame drew where, kept while recording is on (layout checks): each text with the
  // pixels it needed and the room its box gave, the notices' boxes (screen pixels, origin
  // bottom-left), and whether the turn-your-phone prompt covered the screen.
  struct Drawn {
    struct TextBox {
      std::string what;
      Vec2 needed, room;
    };
    std::vector<TextBox> texts;
    std::vector<Rect> notices;
    bool turnPrompt = false;
  };
  void setRecordLayout(bool on);
  // While idle no frame is drawn (a layout check draws only the frames it looks at).
  void setIdle(bool idle);
  const Drawn& drawn() const;
  // Textures currently cached (tests of the cache's bounds).
  std::size_t cachedTextures() const;

  struct Impl;
  explicit Renderer(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
