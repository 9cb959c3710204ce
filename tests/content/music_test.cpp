// The theme tracks as the game loads them: each a minute or more of 44.1 kHz stereo that loops
// without a click, and each level playing one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/content_world.h"
#include "engine/audio/ogg.h"
#include "engine/audio/wav.h"
#include "engine/core/asset.h"
#include "game/play/game_master.h"
#include "game/play/level_manager.h"
#include "game/play/level_music.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> tracks() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(fs::path(eng::Assets::root()) / "sounds"))
    if (e.path().filename().string().rfind("music_", 0) == 0) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(ThemeMusic, EveryTrackIsAMinuteOfStereoThatLoopsWithoutAClick) {
  const std::vector<std::string> all = tracks();
  EXPECT_GE(all.size(), 4u) << "one track per theme";
  for (const std::string& path : all) {
    SCOPED_TRACE(path);
    std::string error;
    const auto clip = eng::audio::loadSoundFile(path, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_TRUE(clip->streamed()) << "a track is decoded as it plays, not when it loads";
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_GE(clip->length(), 60.0f);
    // What the device plays: the track decoded whole, as long as the clip says.
    const auto pcm = eng::audio::parseOgg(clip->encoded.data(), clip->encoded.size(), error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->frames(), clip->frames());
    // The step from the last frame to the first is no larger than the steps the track takes
    // anyway: the 99.9th percentile of its frame-to-frame steps.
    const auto& s = pcm->samples;
    const std::size_t n = pcm->frames();
    for (int ch = 0; ch < 2; ++ch) {
      std::vector<int> steps;
      steps.reserve(n);
      for (std::size_t i = 1; i < n; ++i)
        steps.push_back(std::abs(s[i * 2 + ch] - s[(i - 1) * 2 + ch]));
      std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
      const int usual = steps[steps.size() * 999 / 1000];
      const int seam = std::abs(s[ch] - s[(n - 1) * 2 + ch]);
      EXPECT_LE(seam, usual) << "channel " << ch;
    }
  }
}

// Every listed level names its own track, and the game data's clip is one of them too.
TEST(ThemeMusic, EveryLevelPlaysATrackAndTheThemesShareThem) {
  ContentWorld w;
  ASSERT_TRUE(w.world.loadSceneNow("GamePlay"));
  const auto* lm = w.world.findComponent<game::LevelManager>();
  ASSERT_NE(lm, nullptr);
  std::set<std::string> used;
  for (const auto& t : lm->level) {
    ASSERT_TRUE(t);
    eng::SceneObject* root = w.world.instantiate(*t);
    const auto* music = root->find<game::LevelMusic>();
    EXPECT_TRUE(music && music->music) << t->name() << " has no LevelMusic with its track";
    if (music && music->music) used.insert(music->music->path);
    w.world.destroy(*root);
  }
  EXPECT_GE(used.size(), 4u) << "four themes, four tracks";
}

}  // namespace
