#pragma once
// Advertising, shaped like a mobile ad SDK: banner views and rewarded adverts created by an
// AdNetwork, with events that reach the main thread through a queue the Ads system drains once
// per frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace eng::platform {

enum class AdSize { SmartBanner };  // the screen's full width; height follows the screen
enum class AdPosition { Top, Bottom };
struct AdRequest {};  // an empty request: no keywords, no extras
struct AdError {
  std::string message;
};
struct Reward {
  std::string type;
  double amount = 0;
};

// The handlers of one event. A handler subscribed with an owner (a component, say) is skipped
// once the owner is gone, so a handler never reaches a destroyed object.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  void subscribe(Handler h) { handlers_.push_back({{}, false, std::move(h)}); }
  void subscribe(const Lifetime& owner, Handler h) {
    handlers_.push_back({owner.lifeToken(), true, std::move(h)});
  }
  std::size_t handlerCount() const { return handlers_.size(); }
  // Calls the handlers in subscription order; those subscribed meanwhile wait for the next time.
  void fire(Args... args) const {
    const auto current = handlers_;
    for (auto& h : current)
      if (!h.owned || !h.owner.expired()) h.fn(args...);
  }

 private:
  struct Entry {
    std::weak_ptr<const void> owner;
    bool owned;
    Handler fn;
  };
  std::vector<Entry> handlers_;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  // Requests an advert; the banner shows once one has loaded (unless hidden).
  virtual void load(const AdRequest& request) = 0;
  virtual void hide() = 0;
  virtual void show() = 0;
  // Removes the banner for good. Dropping the last handle does not: like an SDK's view, a banner
  // stays on screen until destroyed.
  virtual void destroy() = 0;
};

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  AdEvent<> loaded;
  AdEvent<const AdError&> failedToLoad;
  AdEvent<> opening;
  AdEvent<const AdError&> failedToShow;
  AdEvent<const Reward&> earnedReward;
  AdEvent<> closed;

  virtual void load(const AdRequest& request) = 0;
  // True only between a successful load (once its loaded event is delivered) and the next show.
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                                   AdPosition position) = 0;
  // A rewarded advert, not yet loaded.
  virtual std::shared_ptr<RewardedAd> createRewarded(const std::string& adUnitId) = 0;
  // Moves the network on by `realSeconds` and calls the handlers of every event queued since the
  // last call, on the calling thread. Events queued by those handlers wait for the next call.
  virtual void advance(float realSeconds) = 0;
  // The strips of a screen of `screenSize` pixels that its banners cover now; the game lays its
  // controls out beside them.
  virtual Insets coveredEdges(Vec2 screenSize) const {
    (void)screenSize;
    return {};
  }
};

class HouseAdNetwork;

// The world's ad network. Runs after input and before the UI: it routes this frame's pointer
// presses to the house network's full-screen advert, then advances the network by the frame's
// real time (adverts run on while the game is paused) and delivers the queued events.
class Ads final : public System {
 public:
  // Without a network, the built-in house network.
  static Ads& install(World& w, std::unique_ptr<AdNetwork> network = nullptr);
  static Ads* of(World& w) { return w.system<Ads>(); }

  explicit Ads(std::unique_ptr<AdNetwork> network);
  int order() const override { return -95; }

  AdNetwork& network() { return *network_; }
  // The built-in network when it is the one in use, else null.
  HouseAdNetwork* house() const { return house_; }
  // The full-screen advert held this frame's pointers: the UI must not route them.
  bool capturesPointers() const { return captured_; }

  void beginFrame(World& w) override;

 private:
  std::unique_ptr<AdNetwork> network_;
  HouseAdNetwork* house_ = nullptr;
  bool captured_ = false;
};

}  // namespace eng::platform
