/*
 * Tests the on-disk store of rasterised SVGs, looked up by SVG text and pixel size. Each test
 * works in its own temporary folder: it rasterises a small picture, keeps it, then looks it up
 * again after changing the text, the size, the file or the folder. The folder setting is shared by
 * the whole process, so the fixture sets it before each test and clears it afterwards.
 */
#include "engine/render/raster_cache.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;
using eng::render::SdlPtr;

const std::string kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
    R"(<rect width="20" height="20" fill="#f00"/><circle cx="30" cy="10" r="8" fill="#0a4"/></svg>)";

// The stream reads svg's own bytes without copying them, and the loader leaves it open, so it is
// closed here once the surface is made. Returns null if the picture cannot be loaded.
SdlPtr<SDL_Surface> rasterise(const std::string& svg, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SdlPtr<SDL_Surface> s(IMG_LoadSizedSVG_RW(rw, w, h));
  SDL_RWclose(rw);
  return s;
}

// Copies row by row, because pitch may be wider than the pixels and padding must not enter the
// comparison. Takes 4 bytes a pixel: 40 x 20 gives 3200 bytes.
std::vector<unsigned char> pixelsOf(const SDL_Surface& s) {
  std::vector<unsigned char> out;
  for (int y = 0; y < s.h; ++y) {
    const auto* row = static_cast<const unsigned char*>(s.pixels) + y * s.pitch;
    out.insert(out.end(), row, row + s.w * 4);
  }
  return out;
}

std::vector<fs::path> entries(const fs::path& dir) {
  std::vector<fs::path> out;
  // Iterating a folder that does not exist throws, and the cache folder is absent until the first
  // write.
  if (fs::exists(dir))
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
  return out;
}

struct RasterCache : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    char tmpl[] = "/tmp/tumbix-raster-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = fs::path(tmpl) / "sprites";  // made by the first write
    eng::render::setRasterCacheDir(dir.string());
  }
  void TearDown() override {
    eng::render::setRasterCacheDir("");
    fs::remove_all(dir.parent_path());
  }
  // Keeps the raster of kSvg asked for at 40 x 20 and returns the one file it made.
  fs::path keep() {
    auto made = rasterise(kSvg, 40, 20);
    EXPECT_TRUE(made);
    eng::render::keepRaster(kSvg, 40, 20, made.get());
    // Holds only if the folder had no other entry, so a test has to clear it before calling this
    // again.
    const auto files = entries(dir);
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? fs::path() : files[0];
  }
};

TEST_F(RasterCache, KeepsPixelsAndNaturalSizesForTheTextAndSizeTheyWereMadeFor) {
  auto made = rasterise(kSvg, 40, 20);
  ASSERT_TRUE(made);
  EXPECT_FALSE(eng::render::cachedRaster(kSvg, 40, 20));
  eng::render::keepRaster(kSvg, 40, 20, made.get());
  auto back = eng::render::cachedRaster(kSvg, 40, 20);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->w, made->w);
  EXPECT_EQ(back->h, made->h);
  EXPECT_EQ(back->format->format, made->format->format);
  EXPECT_EQ(pixelsOf(*back), pixelsOf(*made));
  // Another size, another text: nothing kept for them.
  EXPECT_FALSE(eng::render::cachedRaster(kSvg, 80, 40));
  EXPECT_FALSE(eng::render::cachedRaster(kSvg + " ", 40, 20));

  int w = 0, h = 0;
  EXPECT_FALSE(eng::render::cachedNaturalSize(kSvg, w, h));
  eng::render::keepNaturalSize(kSvg, 40, 20);
  ASSERT_TRUE(eng::render::cachedNaturalSize(kSvg, w, h));
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 20);
  // A size entry holds no pixels and is no raster.
  EXPECT_FALSE(eng::render::cachedRaster(kSvg, 0, 0));

  eng::render::setRasterCacheDir("");  // off: nothing read, nothing written
  EXPECT_FALSE(eng::render::cachedRaster(kSvg, 40, 20));
  EXPECT_FALSE(eng::render::cachedNaturalSize(kSvg, w, h));
  eng::render::keepRaster(kSvg, 80, 40, made.get());
  // One raster and one size entry; the 80 x 40 raster offered while the cache was off added none.
  EXPECT_EQ(entries(dir).size(), 2u);
}

TEST_F(RasterCache, ADamagedOrForeignFileIsPassedOverAndMadeAgain) {
  // Flipping one bit always changes the byte. The second seek is needed twice over: get() moved
  // the position, and a file stream needs a seek between reading and writing.
  auto flipByte = [](const fs::path& p, std::uintmax_t at) {
    std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(static_cast<std::streamoff>(at));
    const char c = static_cast<char>(f.get() ^ 0x40);
    f.seekp(static_cast<std::streamoff>(at));
    f.put(c);
  };
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
  };
  const Case cases[] = {
      {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 1); }},
      {"longer", [](const fs::path& p) { std::ofstream(p, std::ios::app) << 'x'; }},
      {"empty", [](const fs::path& p) { std::ofstream(p, std::ios::trunc); }},
      {"a pixel changed", [&](const fs::path& p) { flipByte(p, fs::file_size(p) - 5); }},
      {"another magic", [&](const fs::path& p) { flipByte(p, 0); }},
      {"another size in the header", [&](const fs::path& p) { flipByte(p, 8); }},
      {"another text's raster",
       [](const fs::path& p) {
         // Puts a well-formed raster of the other text under this text's file name, so a matching
         // name alone must not be enough.
         auto other = rasterise(kSvg + "\n", 40, 20);
         eng::render::keepRaster(kSvg + "\n", 40, 20, other.get());
         for (const auto& e : fs::directory_iterator(p.parent_path()))
           if (e.path() != p) fs::rename(e.path(), p);
       }},
      {"a folder",
       [](const fs::path& p) {
         fs::remove(p);
         fs::create_directory(p);
       }},
      {"a link to a good copy",
       [](const fs::path& p) {
         fs::rename(p, p.string() + ".copy");
         fs::create_symlink(p.string() + ".copy", p);
       }},
      {"a pipe",
       [](const fs::path& p) {
         fs::remove(p);
         // Opening a pipe for reading normally waits for a writer, so a lookup that simply opened
         // it would hang the test.
         ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = keep();
    ASSERT_FALSE(file.empty());
    c.damage(file);
    EXPECT_FALSE(eng::render::cachedRaster(kSvg, 40, 20));
    // Made again, it replaces what was there (a folder stays in the way, and is passed over).
    if (!fs::is_directory(file)) {
      fs::remove(file);
      // The link case leaves its .copy behind, and keep() expects a single file.
      for (const auto& e : entries(dir)) fs::remove(e);
      keep();
      EXPECT_TRUE(eng::render::cachedRaster(kSvg, 40, 20));
    }
    fs::remove_all(dir);
    eng::render::setRasterCacheDir(dir.string());
  }
}

TEST_F(RasterCache, AFolderOverItsBoundIsEmptiedAndLeftoversOfWritesGo) {
  keep();
  std::ofstream(dir / "0123-40x20.raster.tmp77") << "half a write";
  std::ofstream(dir / "notes.txt") << "not the cache's";
  // Setting the folder again is what tidies it: the .tmp77 leftover goes while the raster stays.
  eng::render::setRasterCacheDir(dir.string());  // under the bound: kept
  EXPECT_TRUE(eng::render::cachedRaster(kSvg, 40, 20));
  EXPECT_FALSE(fs::exists(dir / "0123-40x20.raster.tmp77"));
  // With a bound of 100 the raster goes too, while notes.txt survives both passes.
  eng::render::setRasterCacheDir(dir.string(), 100);
  EXPECT_FALSE(eng::render::cachedRaster(kSvg, 40, 20));
  ASSERT_EQ(entries(dir).size(), 1u);
  EXPECT_EQ(entries(dir)[0].filename(), "notes.txt");
}

TEST_F(RasterCache, AFolderThatCannotBeMadeTurnsKeepingOff) {
  // A plain file stands where a parent folder is needed, so the folder below it cannot be created,
  // and the two keep calls have to cope without one.
  std::ofstream(dir.parent_path() / "file") << "in the way";
  {
    const eng::log::Capture quiet;
    eng::render::setRasterCacheDir((dir.parent_path() / "file" / "sprites").string());
    auto made = rasterise(kSvg, 40, 20);
    eng::render::keepRaster(kSvg, 40, 20, made.get());
    eng::render::keepNaturalSize(kSvg, 40, 20);
  }
  EXPECT_FALSE(eng::render::cachedRaster(kSvg, 40, 20));
  int w = 0, h = 0;
  EXPECT_FALSE(eng::render::cachedNaturalSize(kSvg, w, h));
}

}  // namespace
