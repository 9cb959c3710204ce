/*
 * Draws small scenes offscreen through the real renderer and checks single pixels of the result.
 * The fixture builds a world with input, UI, renderer and camera; a test adds objects, calls
 * draw() to run one frame, and reads the captured pixels, where y counts up from the bottom.
 * Expected positions come from the fixture's scale of 100 pixels a unit around (160, 120). Later
 * tests cover what surrounds the drawing: screenshots, load errors, texture reuse and the raster
 * cache on disk. The asset root and the raster cache folder are shared by the whole process, so
 * they are put back after use.
 */
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/ads.h"
#include "engine/platform/house_ads.h"
#include "engine/platform/notices.h"
#include "engine/render/assets.h"
#include "engine/render/camera.h"
#include "engine/render/raster_cache.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace {

namespace fs = std::filesystem;
using eng::ByteColor;
using eng::Vec2;

constexpr int kW = 320, kH = 240;
// Dark blue, far from the reds, greens, yellows and whites drawn over it, so a missing shape
// cannot pass for a drawn one.
const ByteColor kBackground{0, 0, 128, 255};

// Alpha is not compared. The tolerance takes up rounding in blending: half of yellow over the
// background is 127.5, 127.5, 64.
bool near(ByteColor a, ByteColor b, int tol = 12) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

::testing::AssertionResult pixelIs(const eng::Capture& c, int x, int y, ByteColor want) {
  const ByteColor got = c.at(x, y);
  if (near(got, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << x << ", " << y << ") is " << int(got.r) << "," << int(got.g) << ","
         << int(got.b) << ", want " << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

// A 320 x 240 offscreen frame with a camera showing 2.4 units up: 100 pixels a unit, the
// world origin at the screen centre.
struct RenderWorld : ::testing::Test {
  // Read while the fixture is constructed, before SetUp changes the root, so TearDown can restore
  // it for other tests.
  std::string oldRoot = eng::Assets::root();
  eng::World world;
  eng::Input& input = eng::Input::install(world);
  // Borrowed: the world owns the renderer once SetUp has moved it in.
  eng::Renderer* renderer = nullptr;
  eng::Camera* camera = nullptr;

  void SetUp() override {
    eng::render::registerAssetLoaders();
    eng::Assets::setRoot(TUMBIX_FIXTURES_DIR "/render");
    input.setScreenSize({kW, kH});
    eng::UiSystem::install(world);
    std::string error;
    auto r = eng::Renderer::offscreen(kW, kH, error);
    ASSERT_TRUE(r) << error;
    renderer = &world.addSystem(std::move(r));
    renderer->setCapture(true);
    auto& camObj = world.create("Camera");
    camObj.setTag("MainCamera");
    camera = &camObj.add<eng::Camera>();
    camera->size = 1.2f;
    camera->background = eng::toColor(kBackground);
  }
  void TearDown() override { eng::Assets::setRoot(oldRoot); }

  eng::SpriteRef sprite(const char* path) {
    std::string error;
    auto s = eng::Assets::get<eng::Sprite>(path, error);
    EXPECT_TRUE(s) << error;
    return s;
  }
  eng::SpriteRenderer& spriteAt(const char* path, eng::Vec3 at, Vec2 size = {0.4f, 0.4f}) {
    auto& o = world.create(path);
    o.setPosition(at);
    auto& s = o.add<eng::SpriteRenderer>();
    s.sprite = sprite(path);
    s.size = size;
    return s;
  }
  eng::Canvas& canvas() {
    auto& o = world.create("Canvas");
    o.add<eng::UiRect>();
    auto& c = o.add<eng::Canvas>();
    // Equal to the screen size, so one canvas unit is one pixel.
    c.referenceResolution = {kW, kH};
    return c;
  }
  // A rectangle of the given size centred on the canvas point `at` (from the screen centre).
  eng::SceneObject& element(eng::Canvas& c, Vec2 at, Vec2 size) {
    auto& o = world.create("Element", &c.object());
    auto& r = o.add<eng::UiRect>();
    r.setAnchoredPosition(at);
    r.setSizeDelta(size);
    return o;
  }
  // The result refers to the renderer's own capture, so take what is needed from it before drawing
  // again.
  const eng::Capture& draw() {
    world.frame(1.0f / 60);
    return renderer->lastCapture();
  }
};

// Each shape is probed just inside and just outside its edge: the square covers x 40 to 80 and y
// 170 to 210, so (42, 172) is red while x = 37 and y = 213 miss it. The line covers y 15 to 25, so
// 17 is green and 28 is background.
TEST_F(RenderWorld, SpriteLineAndTextLandWhereTheCameraAndCanvasPutThem) {
  spriteAt("sprites/red.svg", {-1, 0.7f, 0});  // 40 px square centred on (60, 190)
  auto& line = world.create("Line").add<eng::LineRenderer>();
  line.start = {0.5f, -1, 0};  // (210, 20) to (310, 20), 10 px thick
  line.end = {1.5f, -1, 0};
  line.width = 0.1f;
  line.color = {0, 1, 0, 1};
  auto& c = canvas();
  auto& label = element(c, {0, 0}, {200, 60}).add<eng::Text>();  // x 60..260, y 90..150
  label.text = "MMMM";
  label.fontSize = 40;
  label.color = {1, 1, 0, 1};

  const eng::Capture& shot = draw();
  ASSERT_EQ(shot.width, kW);
  ASSERT_EQ(shot.height, kH);
  EXPECT_TRUE(pixelIs(shot, 60, 190, {255, 0, 0, 255}));
  EXPECT_TRUE(pixelIs(shot, 42, 172, {255, 0, 0, 255}));
  EXPECT_TRUE(pixelIs(shot, 37, 190, kBackground));
  EXPECT_TRUE(pixelIs(shot, 60, 213, kBackground));
  EXPECT_TRUE(pixelIs(shot, 260, 20, {0, 255, 0, 255}));
  EXPECT_TRUE(pixelIs(shot, 212, 17, {0, 255, 0, 255}));
  EXPECT_TRUE(pixelIs(shot, 260, 28, kBackground));
  EXPECT_TRUE(pixelIs(shot, 5, 5, kBackground));

  // The text: yellow strokes inside its rectangle, centred, nothing of it outside.
  int inside = 0, left = 0, right = 0, outside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const ByteColor p = shot.at(x, y);
      const bool yellow = p.r > 200 && p.g > 200 && p.b < 100;
      if (!yellow) continue;
      if (x >= 60 && x < 260 && y >= 90 && y < 150) {
        ++inside;
        (x < 160 ? left : right)++;
      } else {
        ++outside;
      }
    }
  EXPECT_GT(inside, 400);
  EXPECT_EQ(outside, 0);
  // Centred text puts about the same number of yellow pixels on each side of x = 160; a fifth of
  // the total allows for uneven glyph shapes.
  EXPECT_NEAR(left, right, inside / 5);
}

TEST_F(RenderWorld, SortOrderThenCreationOrderDecidesWhatIsOnTop) {
  // Created first, so creation order alone would put it underneath; sort order 1 lifts it above,
  // and -1 later drops it below the blue sprite.
  auto& top = spriteAt("sprites/red.svg", {-1, 0, 0});
  top.sortOrder = 1;
  auto& under = spriteAt("sprites/white.svg", {-1, 0, 0});
  under.color = {0, 0, 1, 1};
  // Same sort order: the later one is on top.
  spriteAt("sprites/white.svg", {1, 0, 0}).color = {0, 1, 0, 1};
  spriteAt("sprites/red.svg", {1, 0, 0});
  const eng::Capture& shot = draw();
  EXPECT_TRUE(pixelIs(shot, 60, 120, {255, 0, 0, 255}));
  EXPECT_TRUE(pixelIs(shot, 260, 120, {255, 0, 0, 255}));
  top.sortOrder = -1;
  EXPECT_TRUE(pixelIs(draw(), 60, 120, {0, 0, 255, 255}));
}

// Each two-coloured copy is sampled 10 pixels either side of its centre, well within its 20-pixel
// half width. flipX and a scale of -1 must both swap the halves.
TEST_F(RenderWorld, FlipRotationNegativeScaleAndTint) {
  const ByteColor red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  spriteAt("sprites/halves.svg", {-1.2f, 0.6f, 0});  // red left, blue right
  auto& flipped = spriteAt("sprites/halves.svg", {-0.4f, 0.6f, 0});
  flipped.flipX = true;
  auto& mirrored = spriteAt("sprites/halves.svg", {0.4f, 0.6f, 0});
  mirrored.object().setLocalScale({-1, 1, 1});
  auto& turned = spriteAt("sprites/halves.svg", {1.2f, 0.6f, 0});
  turned.object().setLocalEuler({0, 0, 90});  // anticlockwise: the red half goes down
  auto& tinted = spriteAt("sprites/white.svg", {0, -0.6f, 0});
  tinted.color = {1, 1, 0, 0.5f};  // half of yellow over the dark blue background
  const eng::Capture& shot = draw();
  // World x to pixel: 0.4 becomes about 200 and -1.2 about 40. The cast may lose a pixel to
  // rounding, which the 10-pixel offsets absorb.
  auto x = [](float world) { return static_cast<int>(160 + world * 100); };
  EXPECT_TRUE(pixelIs(shot, x(-1.2f) - 10, 180, red));
  EXPECT_TRUE(pixelIs(shot, x(-1.2f) + 10, 180, blue));
  EXPECT_TRUE(pixelIs(shot, x(-0.4f) - 10, 180, blue));
  EXPECT_TRUE(pixelIs(shot, x(-0.4f) + 10, 180, red));
  EXPECT_TRUE(pixelIs(shot, x(0.4f) - 10, 180, blue));
  EXPECT_TRUE(pixelIs(shot, x(0.4f) + 10, 180, red));
  EXPECT_TRUE(pixelIs(shot, x(1.2f), 170, red));
  EXPECT_TRUE(pixelIs(shot, x(1.2f), 190, blue));
  EXPECT_TRUE(pixelIs(shot, 160, 60, {128, 128, 64, 255}));
}

TEST_F(RenderWorld, ImagesFillHorizontallyVerticallyAndRadially) {
  auto& c = canvas();
  auto image = [&](Vec2 at, int method, float amount) {
    auto& img = element(c, at, {60, 60}).add<eng::Image>();
    img.color = {1, 1, 1, 1};
    img.fillMethod = method;
    img.fillAmount = amount;
    return &img;
  };
  // Half of x 30 to 90 is filled, up to 60, so 40 is white and 80 is not.
  image({-100, 0}, eng::Image::kFillHorizontal, 0.5f);  // x 30..90, y 90..150
  // A quarter of y 90 to 150 is filled, from the bottom up to 105.
  image({0, 0}, eng::Image::kFillVertical, 0.25f);      // x 130..190
  image({100, 0}, eng::Image::kFillRadial, 0.25f);      // x 230..290
  image({0, 80}, eng::Image::kFillNone, 0.1f)->sprite = sprite("sprites/red.svg");  // y 170..230
  const ByteColor white{255, 255, 255, 255};
  const eng::Capture& shot = draw();
  EXPECT_TRUE(pixelIs(shot, 40, 120, white));
  EXPECT_TRUE(pixelIs(shot, 80, 120, kBackground));
  EXPECT_TRUE(pixelIs(shot, 160, 95, white));
  EXPECT_TRUE(pixelIs(shot, 160, 120, kBackground));
  EXPECT_TRUE(pixelIs(shot, 275, 135, white));  // the quarter clockwise from the top
  EXPECT_TRUE(pixelIs(shot, 245, 135, kBackground));
  EXPECT_TRUE(pixelIs(shot, 275, 105, kBackground));
  EXPECT_TRUE(pixelIs(shot, 140, 175, {255, 0, 0, 255}));  // no fill method: all of it
  EXPECT_TRUE(pixelIs(shot, 185, 225, {255, 0, 0, 255}));
}

// The software rasteriser reads outside a texture once a triangle's area times the texture's
// size grows too large; a window picture far bigger than the screen, filled or mirrored (so drawn
// as triangles), must draw without crashing and still cover the screen.
TEST_F(RenderWorld, ImagesFarLargerThanTheScreenDrawAsTriangles) {
  auto& c = canvas();
  // Centred on x = 1160 and 4000 wide, it runs from -840 to 3160; three quarters of that ends at
  // 2160, still past the right edge. The mirrored one runs from -2840 to 1160, so both cross the
  // whole screen.
  auto& filled = element(c, {1000, -60}, {4000, 100}).add<eng::Image>();
  filled.sprite = sprite("sprites/wide.svg");
  filled.fillMethod = eng::Image::kFillHorizontal;
  filled.fillAmount = 0.75f;
  auto& mirrored = element(c, {-1000, 60}, {4000, 100});
  mirrored.setLocalScale({-1, 1, 1});
  mirrored.add<eng::Image>().sprite = sprite("sprites/wide.svg");
  const eng::Capture& shot = draw();
  // Row 70 lies in the filled image, y 10 to 110, and row 190 in the mirrored one, y 130 to 230.
  for (int x : {5, 160, 315})
    for (int y : {70, 190}) EXPECT_TRUE(pixelIs(shot, x, y, {255, 0, 0, 255}));
}

TEST_F(RenderWorld, MaskClipsItsChildrenAndButtonsTintTheirImage) {
  auto& c = canvas();
  auto& maskObj = element(c, {-80, 0}, {40, 40});  // x 60..100
  maskObj.add<eng::Mask>().showMaskGraphic = false;
  auto& child = world.create("Child", &maskObj);
  // The child covers x 20 to 140 and y 60 to 180, larger than the mask on every side, so (50, 120)
  // and (80, 150) show background only because of the clipping.
  child.add<eng::UiRect>().setSizeDelta({120, 120});
  child.add<eng::Image>().color = {0, 1, 0, 1};
  auto& button = element(c, {80, 0}, {40, 40});
  button.add<eng::Image>().color = {1, 1, 1, 1};
  auto& b = button.add<eng::Button>();
  b.interactable = false;
  // Since the image itself is white, the red seen is the disabled tint.
  b.disabledColor = {1, 0, 0, 1};
  const eng::Capture& shot = draw();
  EXPECT_TRUE(pixelIs(shot, 80, 120, {0, 255, 0, 255}));
  EXPECT_TRUE(pixelIs(shot, 50, 120, kBackground));
  EXPECT_TRUE(pixelIs(shot, 80, 150, kBackground));
  EXPECT_TRUE(pixelIs(shot, 240, 120, {255, 0, 0, 255}));
}

TEST_F(RenderWorld, ParticlesDrawAsSoftDotsInTheirColour) {
  auto& o = world.create("Sparks");
  o.setPosition({1, 0.5f, 0});
  auto& ps = o.add<eng::ParticleSystem>();
  // Only the particle emitted by hand is wanted. With no speed, a long life and equal start and
  // end values, it keeps its place, colour and size until the pixels are read.
  ps.playOnCreate = false;
  ps.startSpeed = 0;
  ps.lifetime = 100;
  ps.startSize = ps.endSize = 0.3f;
  ps.startColor = ps.endColor = {0, 1, 1, 1};
  ps.emit(1);
  const eng::Capture& shot = draw();
  EXPECT_TRUE(pixelIs(shot, 260, 170, {0, 255, 255, 255}));
  // The dot is 30 pixels across around (260, 170), so its top is at 185 and 190 is clear.
  EXPECT_TRUE(pixelIs(shot, 260, 190, kBackground));
}

TEST_F(RenderWorld, AnUprightScreenShowsTheTurnPromptInTheWordsItWasGiven) {
  renderer->setRecordLayout(true);
  // Taller than wide, which is what brings up the prompt.
  input.setScreenSize({240, 320});
  // Draws a frame and returns the texts recorded for it, so both the words and their order are
  // compared, and any further text would fail.
  auto texts = [&] {
    draw();
    std::vector<std::string> out;
    for (const auto& t : renderer->drawn().texts) out.push_back(t.what);
    EXPECT_TRUE(renderer->drawn().turnPrompt);
    return out;
  };
  EXPECT_EQ(texts(), std::vector<std::string>{"Turn your phone"});  // the engine names no game
  eng::UiSystem::of(world)->setTurnPrompt({"Turn it", "Snails plays sideways"});
  EXPECT_EQ(texts(), (std::vector<std::string>{"Turn it", "Snails plays sideways"}));
}

TEST_F(RenderWorld, OffscreenFrameFollowsTheScreenSizeInputReports) {
  spriteAt("sprites/red.svg", {0, 0, 0});
  // Sixty pixels over 2.4 units is 25 a unit, so the 0.4-unit sprite covers y 25 to 35 and pixel
  // 45 is clear of it.
  input.setScreenSize({100, 60});
  const eng::Capture& small = draw();
  EXPECT_EQ(small.width, 100);
  EXPECT_EQ(small.height, 60);
  EXPECT_EQ(renderer->outputSize(), (Vec2{100, 60}));
  EXPECT_TRUE(pixelIs(small, 50, 30, {255, 0, 0, 255}));  // still at the centre, now 20 px
  EXPECT_TRUE(pixelIs(small, 50, 45, kBackground));
}

TEST_F(RenderWorld, NoCameraDrawsBlackBehindTheCanvases) {
  // With no enabled camera there is neither its background colour nor the sprite: the centre pixel
  // would be red if sprites were still drawn.
  camera->setEnabled(false);
  spriteAt("sprites/red.svg", {0, 0, 0});
  EXPECT_TRUE(pixelIs(draw(), 160, 120, {0, 0, 0, 255}));
}

TEST_F(RenderWorld, NoticesThenHouseAdvertsDrawOverEverything) {
  namespace pf = eng::platform;
  auto& c = canvas();
  element(c, {0, 0}, {kW, kH}).add<eng::Image>().color = {1, 1, 1, 1};  // a white screen
  pf::Notices& notices = pf::Notices::of(world);
  notices.post("Copied");
  const eng::Capture& noticed = draw();
  // A dark box with light text near the bottom centre.
  int dark = 0, light = 0;
  for (int x = 100; x < 220; ++x) {
    const ByteColor p = noticed.at(x, 36);
    (p.r < 80 ? dark : light) += p.r < 80 || p.r > 200;
  }
  EXPECT_GT(dark, 20);
  EXPECT_GT(light, 3);
  EXPECT_TRUE(pixelIs(noticed, 160, 120, {255, 255, 255, 255}));
  notices.age(2.0f);  // the notice has run out

  auto& ads = pf::Ads::install(world);
  auto banner =
      ads.network().createBanner("banner-unit", pf::AdSize::SmartBanner, pf::AdPosition::Top);
  banner->load({});
  auto rewarded = ads.network().createRewarded("rewarded-unit");
  rewarded->load({});
  draw();
  const eng::Capture& bannered = draw();
  // min.y is the lower edge of the strip, as y counts upwards: 3 pixels above it shows the banner,
  // 3 below it the white screen.
  const auto strip = pf::HouseAdNetwork::bannerBox({kW, kH}, pf::AdPosition::Top);
  EXPECT_TRUE(pixelIs(bannered, kW - 3, static_cast<int>(strip.min.y) + 3, {59, 42, 107, 255}));
  EXPECT_TRUE(pixelIs(bannered, kW - 3, static_cast<int>(strip.min.y) - 3, {255, 255, 255, 255}));

  ASSERT_TRUE(rewarded->isLoaded());
  rewarded->show();
  draw();
  const eng::Capture& full = draw();
  EXPECT_TRUE(pixelIs(full, 2, 2, {32, 36, 74, 255}));
  const auto close = pf::HouseAdNetwork::closeButtonBox({kW, kH});
  // Inside the close control, off its cross: the grey of a countdown still running.
  EXPECT_TRUE(pixelIs(full, static_cast<int>(close.min.x) + 2,
                      static_cast<int>((close.min.y + close.max.y) / 2), {154, 160, 184, 255}));
}

TEST_F(RenderWorld, ScreenshotWritesThePngOfTheAskedFrame) {
  const fs::path dir = fs::temp_directory_path() / ("tumbix_shot_" + std::to_string(getpid()));
  fs::create_directories(dir / "shots");
  const std::string file = (dir / "shots" / "frame2.png").string();
  spriteAt("sprites/red.svg", {0, 0, 0});
  // The number is the frame counted from the renderer's start, not from the request: the first
  // draw writes nothing, and further down the request for 3 is answered by a single draw, the
  // third.
  renderer->requestScreenshot(file, 2);
  draw();
  EXPECT_FALSE(fs::exists(file));
  draw();
  EXPECT_TRUE(renderer->screenshotWritten());
  EXPECT_EQ(renderer->screenshotError(), "");
  // It reads back as a sprite of the frame's size.
  eng::Assets::setRoot(dir.string());
  std::string error;
  auto png = eng::Assets::get<eng::Sprite>("shots/frame2.png", error);
  ASSERT_TRUE(png) << error;
  EXPECT_EQ(png->width, kW);
  EXPECT_EQ(png->height, kH);
  EXPECT_FALSE(png->vector);

  // The folder is missing, so the write fails, and the earlier success must not linger.
  renderer->requestScreenshot((dir / "missing" / "x.png").string(), 3);
  draw();
  EXPECT_FALSE(renderer->screenshotWritten());
  EXPECT_NE(renderer->screenshotError().find("cannot write"), std::string::npos);
  fs::remove_all(dir);
}

TEST_F(RenderWorld, SpriteAndFontFilesThatCannotLoadSayWhy) {
  struct Case {
    const char* path;
    const char* error;
  };
  const Case sprites[] = {{"sprites/broken.svg", "not a readable image"},
                          {"sprites/sizeless.svg", "width and height or a viewBox"},
                          {"sprites/broken.png", "not a readable image"},
                          {"sprites/missing.svg", "cannot read"},
                          {"sprites/red.jpg", "cannot read"}};
  for (const Case& c : sprites) {
    std::string error;
    EXPECT_FALSE(eng::Assets::get<eng::Sprite>(c.path, error)) << c.path;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
  }
  std::string error;
  auto svg = eng::Assets::get<eng::Sprite>("sprites/halves.svg", error);
  ASSERT_TRUE(svg);
  EXPECT_TRUE(svg->vector);
  EXPECT_EQ(svg->width, 100);
  EXPECT_EQ(svg->worldSize(), (Vec2{1, 1}));
  // Fonts the content folder lacks come from the system's font folders.
  EXPECT_TRUE(eng::Assets::get<eng::Font>(eng::render::kDefaultFont, error)) << error;
  EXPECT_FALSE(eng::Assets::get<eng::Font>("fonts/NoSuchFont.ttf", error));
  EXPECT_NE(error.find("/usr/share/fonts/truetype/dejavu/NoSuchFont.ttf"), std::string::npos);
  EXPECT_FALSE(eng::Assets::get<eng::Font>("sprites/red.svg", error));
  EXPECT_NE(error.find("not a readable font"), std::string::npos) << error;
}

TEST_F(RenderWorld, VectorSpritesGrowingEachFrameReuseAFewRasterSizes) {
  auto& s = spriteAt("sprites/red.svg", {0, 0, 0}, {1, 1});
  // Taken before the first draw, so the limit of 12 is on what the 101 frames add.
  const std::size_t before = renderer->cachedTextures();
  for (int i = 0; i <= 100; ++i) {
    s.object().setLocalScale({1 + i * 0.01f, 1 + i * 0.01f, 1});  // 100 to 200 pixels
    draw();
  }
  EXPECT_LE(renderer->cachedTextures() - before, 12u);
  // At scale 2 the sprite is 200 pixels wide and ends at 260, so 255 is still red.
  EXPECT_TRUE(pixelIs(renderer->lastCapture(), 160 + 95, 120, {255, 0, 0, 255}));
  for (float px : {0.5f, 7.0f, 33.0f, 100.0f, 129.0f, 1000.0f, 4095.0f}) {
    const int r = eng::render::rasterSize(px);
    EXPECT_GE(r, px);
    // A raster may be larger than asked but must not be smaller, which would blur: 100 may give up
    // to 121 pixels and 1000 up to 1138.
    EXPECT_LE(r, px * 1.13f + 8);
  }
}

// The same frame with the sprite cache off, filling it and reading from it: rasters read back
// draw exactly the pixels rasterising gives, and a warm start makes no file again.
TEST_F(RenderWorld, VectorSpritesFromTheRasterCacheDrawTheSamePixels) {
  char tmpl[] = "/tmp/tumbix-sprites-XXXXXX";
  ASSERT_TRUE(mkdtemp(tmpl));
  const fs::path dir = fs::path(tmpl) / "sprites";
  // Builds a new world and renderer each time, so no texture held by an earlier renderer can stand
  // in for a raster. A null cache leaves the folder setting as it is; the cache is turned off
  // before returning, so that nothing outside the lambda uses it.
  auto frame = [&](const char* cache) {
    if (cache) eng::render::setRasterCacheDir(cache);
    eng::World w;
    eng::Input::install(w).setScreenSize({kW, kH});
    std::string error;
    auto r = eng::Renderer::offscreen(kW, kH, error);
    EXPECT_TRUE(r) << error;
    eng::Renderer& drawn = w.addSystem(std::move(r));
    drawn.setCapture(true);
    auto& cam = w.create("Camera");
    cam.setTag("MainCamera");
    cam.add<eng::Camera>().size = 1.2f;
    for (const char* path : {"sprites/halves.svg", "sprites/red.svg"}) {
      auto& o = w.create(path);
      // "sprites/" is 8 characters, so path[8] is the first letter of the file name: h places
      // halves.svg on the left, and red.svg goes to the right.
      o.setPosition({path[8] == 'h' ? -0.5f : 0.6f, 0, 0});
      auto& s = o.add<eng::SpriteRenderer>();
      s.sprite = sprite(path);
      s.size = {0.93f, 0.71f};
    }
    w.frame(1.0f / 60);
    eng::render::setRasterCacheDir("");
    return drawn.lastCapture().pixels;
  };
  const auto off = frame(nullptr);
  const auto filling = frame(dir.c_str());
  std::map<fs::path, fs::file_time_type> made;
  for (const auto& e : fs::directory_iterator(dir)) made[e.path()] = e.last_write_time();
  EXPECT_EQ(made.size(), 2u);  // one raster a sprite
  const auto reading = frame(dir.c_str());
  EXPECT_TRUE(off == filling);
  EXPECT_TRUE(off == reading);
  // Comparing names and write times catches both an extra file and a rewritten one.
  std::map<fs::path, fs::file_time_type> after;
  for (const auto& e : fs::directory_iterator(dir)) after[e.path()] = e.last_write_time();
  EXPECT_EQ(after, made);
  fs::remove_all(tmpl);
}

}  // namespace
