#pragma once
// The built-in offline ad network: house adverts for the game itself. A banner strip across the
// top (or bottom) of the screen, and a full-screen rewarded advert with a countdown and a close
// control. Closing after the countdown earns the reward; closing before it does not.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/ads.h"

namespace eng::platform {

struct HouseAdConfig {
  enum class Outcome {
    Fill,         // every request fills and every show opens
    FailToLoad,   // every load fails (banners stay hidden)
    FailToShow,   // rewarded adverts load, but showing one fails
    ClosedEarly,  // the player closes the advert the frame after it opens: no reward
  };
  Outcome outcome = Outcome::Fill;
  float countdownSeconds = 5;
  // Closes the advert by itself when the countdown ends, as a player would (runs without one).
  bool closeWhenDone = false;
  Reward reward{"Reward", 1};
};

// The outcomes by the names the command line and replay files give them: "ok" (every advert
// fills and is watched to its end, then closes by itself), "fail-load", "fail-show" and
// "close-early". False for any other name.
bool houseAdConfigFor(std::string_view name, HouseAdConfig& out);

// What the renderer draws for the house network, in screen pixels with the origin at the
// bottom-left, like every screen point of the engine.
struct HouseAdScene {
  struct Box {
    Vec2 min, max;
    bool contains(Vec2 p) const {
      return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
  };
  struct Banner {
    Box box;
    std::string text;
  };
  std::vector<Banner> banners;  // visible strips, oldest first (later ones on top)
  bool fullScreen = false;      // the rewarded advert covers the whole screen
  Box screen;
  std::string title, message;  // the advert's headline, and the countdown or "close" prompt
  int secondsLeft = 0;         // whole seconds of countdown left (rounded up), 0 once done
  bool rewardReady = false;    // the countdown is over: closing now earns the reward
  Box closeButton;             // the close control, top-right
};

// What the adverts say: the full-screen advert's headline and the banners' line, in the game's
// words.
struct HouseAdCopy {
  std::string title, banner;
};

class HouseAdNetwork final : public AdNetwork {
 public:
  explicit HouseAdNetwork(HouseAdConfig config = {});
  ~HouseAdNetwork() override;
  // Applies to requests and shows made from now on.
  void configure(const HouseAdConfig& config);
  const HouseAdConfig& config() const;
  // Applies to what is drawn from now on; the adverts say nothing until it is given.
  void setCopy(HouseAdCopy copy);

  std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                           AdPosition position) override;
  std::shared_ptr<RewardedAd> createRewarded(const std::string& adUnitId) override;
  void advance(float realSeconds) override;
  Insets coveredEdges(Vec2 screenSize) const override;

  // Drawing. Fills `out` for a screen of `screenSize` pixels, reusing its storage.
  void describe(Vec2 screenSize, HouseAdScene& out) const;
  static HouseAdScene::Box bannerBox(Vec2 screenSize, AdPosition position);
  static HouseAdScene::Box closeButtonBox(Vec2 screenSize);

  // Input. A press while the full-screen advert shows belongs to it (true); one on the close
  // control closes it.
  bool press(Vec2 point, Vec2 screenSize);
  // The close control, however it was reached (a press, a key, a test).
  void close();
  bool showingFullScreen() const;
  float secondsLeft() const;
  std::size_t queuedEvents() const;

  struct Shared;
  class Banner;
  class Rewarded;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace eng::platform
