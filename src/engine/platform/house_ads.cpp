/*
 * Plays banners and full-screen rewarded adverts inside the program, with the configuration
 * picking whether they succeed or fail. Calls on an advert change its state or queue an event, and
 * listeners are told only from that queue; advance() moves the countdown and then runs the queue,
 * so without it nothing ever loads. One full-screen advert can be up at a time. describe() gives
 * the current state as boxes and text, and press() tests the same close button box.
 */
#include "engine/platform/house_ads.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace eng::platform {
// State of the network that its adverts reach through a weak handle: once the network is gone,
// calls on a leftover advert do nothing.
struct HouseAdNetwork::Shared {
  HouseAdConfig config;
  HouseAdCopy copy;
  std::vector<std::function<void()>> queue, draining;
  std::vector<std::shared_ptr<Banner>> banners;  // until destroyed, whoever holds a handle
  std::shared_ptr<Rewarded> showing;             // the full-screen advert, while it is up
  float countdown = 0;
  bool closeEarly = false;

  void post(std::function<void()> event) { queue.push_back(std::move(event)); }
  void closeShowing();
};

class HouseAdNetwork::Banner final : public BannerView,
                                     public std::enable_shared_from_this<Banner> {
 public:
  Banner(std::weak_ptr<Shared> shared, std::string unit, AdPosition position)
      : shared_(std::move(shared)), unit_(std::move(unit)), position_(position) {}

  void load(const AdRequest&) override {
    auto s = shared_.lock();
    if (!s || destroyed_) return;
    const bool fill = s->config.outcome != HouseAdConfig::Outcome::FailToLoad && !unit_.empty();
    s->post([self = weak_from_this(), fill] {
      if (auto b = self.lock()) b->loaded_ = b->loaded_ || fill;
    });
  }
  void hide() override { hidden_ = true; }
  void show() override { hidden_ = false; }
  void destroy() override { destroyed_ = true; }

  bool visible() const { return loaded_ && !hidden_ && !destroyed_; }
  bool destroyed() const { return destroyed_; }
  AdPosition position() const { return position_; }

 private:
  std::weak_ptr<Shared> shared_;
  std::string unit_;
  AdPosition position_;
  bool loaded_ = false, hidden_ = false, destroyed_ = false;
};

class HouseAdNetwork::Rewarded final : public RewardedAd,
                                       public std::enable_shared_from_this<Rewarded> {
 public:
  Rewarded(std::weak_ptr<Shared> shared, std::string unit)
      : shared_(std::move(shared)), unit_(std::move(unit)) {}

  void load(const AdRequest&) override {
    auto s = shared_.lock();
    if (!s || state_ == State::Showing) return;
    state_ = State::Loading;
    const bool fill = s->config.outcome != HouseAdConfig::Outcome::FailToLoad && !unit_.empty();
    // The event owns the advert, so listeners still hear the result when the caller has dropped
    // its handle.
    s->post([self = shared_from_this(), fill, unit = unit_] {
      // Two load() calls before one advance() queue two events: the first sets Loaded or Idle, and
      // the second stops here unless a listener has asked for a new load.
      if (self->state_ != State::Loading) return;  // shown or reloaded meanwhile
      if (fill) {
        self->state_ = State::Loaded;
        self->loaded.fire();
      } else {
        self->state_ = State::Idle;
        self->failedToLoad.fire(AdError{unit.empty() ? "Invalid ad unit id" : "No fill"});
      }
    });
  }

  bool isLoaded() const override { return state_ == State::Loaded; }

  void show() override {
    auto s = shared_.lock();
    if (!s) return;
    const bool wasLoaded = state_ == State::Loaded;
    // An attempt to show uses the advert up even when it fails, so the next one needs a new
    // load(). An advert still loading goes to Idle too, which makes its pending load event stop
    // without firing.
    if (state_ != State::Showing) state_ = State::Idle;
    std::string failure;
    if (!wasLoaded)
      failure = "The ad is not ready";
    else if (s->showing)
      failure = "Another ad is showing";
    else if (s->config.outcome == HouseAdConfig::Outcome::FailToShow)
      failure = "The ad could not be shown";
    if (!failure.empty()) {
      s->post([self = shared_from_this(), failure] { self->failedToShow.fire(AdError{failure}); });
      return;
    }
    state_ = State::Showing;
    s->showing = shared_from_this();
    s->countdown = std::max(0.0f, s->config.countdownSeconds);
    s->closeEarly = s->config.outcome == HouseAdConfig::Outcome::ClosedEarly;
    s->post([self = shared_from_this()] { self->opening.fire(); });
  }

  // The advert leaves the screen; it is not loaded any more.
  void leaveScreen(Shared& s, bool earned) {
    state_ = State::Idle;
    if (earned)
      s.post([self = shared_from_this(), reward = s.config.reward] {
        self->earnedReward.fire(reward);
      });
    s.post([self = shared_from_this()] { self->closed.fire(); });
  }

 private:
  enum class State { Idle, Loading, Loaded, Showing };
  std::weak_ptr<Shared> shared_;
  std::string unit_;
  State state_ = State::Idle;
};

bool houseAdConfigFor(std::string_view name, HouseAdConfig& out) {
  using Outcome = HouseAdConfig::Outcome;
  // Set back to the defaults even for an unknown name, so none of the caller's old settings
  // survive a false result.
  out = HouseAdConfig{};
  if (name == "ok")
    out.closeWhenDone = true;
  else if (name == "fail-load")
    out.outcome = Outcome::FailToLoad;
  else if (name == "fail-show")
    out.outcome = Outcome::FailToShow;
  else if (name == "close-early")
    out.outcome = Outcome::ClosedEarly;
  else
    return false;
  return true;
}

// The reward depends on the countdown alone: of 5 seconds, closing after 3 leaves 2 and earns
// nothing. The local handle keeps the advert alive while its events are queued.
void HouseAdNetwork::Shared::closeShowing() {
  if (!showing) return;
  auto ad = std::move(showing);
  showing.reset();
  ad->leaveScreen(*this, countdown <= 0);
}

HouseAdNetwork::HouseAdNetwork(HouseAdConfig config) : shared_(std::make_shared<Shared>()) {
  shared_->config = std::move(config);
}

HouseAdNetwork::~HouseAdNetwork() = default;

void HouseAdNetwork::configure(const HouseAdConfig& config) { shared_->config = config; }
const HouseAdConfig& HouseAdNetwork::config() const { return shared_->config; }
void HouseAdNetwork::setCopy(HouseAdCopy copy) { shared_->copy = std::move(copy); }

std::shared_ptr<BannerView> HouseAdNetwork::createBanner(const std::string& adUnitId, AdSize,
                                                         AdPosition position) {
  auto b = std::make_shared<Banner>(shared_, adUnitId, position);
  // Keeps a banner on screen when the caller drops its handle; destroy() is what ends it.
  shared_->banners.push_back(b);
  return b;
}

std::shared_ptr<RewardedAd> HouseAdNetwork::createRewarded(const std::string& adUnitId) {
  return std::make_shared<Rewarded>(shared_, adUnitId);
}

void HouseAdNetwork::advance(float realSeconds) {
  Shared& s = *shared_;
  if (s.showing) {
    if (s.closeEarly) {
      // Happens on the first advance() after show(). The opening event was queued earlier and the
      // queue runs below, so listeners hear opening and then closed in this call.
      s.closeShowing();
    } else {
      s.countdown = std::max(0.0f, s.countdown - std::max(0.0f, realSeconds));
      if (s.countdown <= 0 && s.config.closeWhenDone) s.closeShowing();
    }
  }
  // Handlers may queue more events (a new load): those wait for the next frame.
  s.draining.swap(s.queue);
  for (auto& event : s.draining) event();
  s.draining.clear();
  // Comes after the events, so a banner destroyed by a listener is dropped in the same call;
  // visible() is false from destroy() on.
  s.banners.erase(std::remove_if(s.banners.begin(), s.banners.end(),
                                 [](const std::shared_ptr<Banner>& b) { return b->destroyed(); }),
                  s.banners.end());
}

// y grows upwards, so the top banner ends at screen.y. The height is 8% of the shorter side, at
// least 32: 1080 by 1920 gives 86 (86.4 rounded), 320 by 480 gives 32 instead of 26.
HouseAdScene::Box HouseAdNetwork::bannerBox(Vec2 screen, AdPosition position) {
  const float h = std::max(32.0f, std::round(0.08f * std::min(screen.x, screen.y)));
  if (position == AdPosition::Top) return {{0, screen.y - h}, {screen.x, screen.y}};
  return {{0, 0}, {screen.x, h}};
}

// Banners on one edge lie over each other, so the deepest counts and not the sum.
Insets HouseAdNetwork::coveredEdges(Vec2 screen) const {
  Insets covered;
  for (auto& b : shared_->banners) {
    if (!b->visible()) continue;
    const HouseAdScene::Box box = bannerBox(screen, b->position());
    if (b->position() == AdPosition::Top)
      covered.top = std::max(covered.top, screen.y - box.min.y);
    else
      covered.bottom = std::max(covered.bottom, box.max.y);
  }
  return covered;
}

// Sits in the top right corner: on 1080 by 1920 the side is 97 and the margin 32, so the box runs
// from (951, 1791) to (1048, 1888).
HouseAdScene::Box HouseAdNetwork::closeButtonBox(Vec2 screen) {
  const float side = std::max(32.0f, std::round(0.09f * std::min(screen.x, screen.y)));
  const float margin = std::round(side / 3);
  return {{screen.x - margin - side, screen.y - margin - side},
          {screen.x - margin, screen.y - margin}};
}

void HouseAdNetwork::describe(Vec2 screen, HouseAdScene& out) const {
  const Shared& s = *shared_;
  out.banners.clear();
  for (auto& b : s.banners)
    if (b->visible()) {
      out.banners.emplace_back();
      out.banners.back().box = bannerBox(screen, b->position());
      out.banners.back().text = s.copy.banner;
    }
  out.fullScreen = s.showing != nullptr;
  out.screen = {{0, 0}, screen};
  out.closeButton = closeButtonBox(screen);
  // Rounded up, so 2.1 shows as 3, and 0 appears only once the countdown is over.
  out.secondsLeft = static_cast<int>(std::ceil(s.countdown));
  out.rewardReady = out.fullScreen && s.countdown <= 0;
  out.title = s.copy.title;
  if (!out.fullScreen)
    out.message.clear();
  else if (out.rewardReady)
    out.message = "Reward earned: close to collect";
  else
    out.message = "Reward in " + std::to_string(out.secondsLeft) + " s";
}

// True for a press anywhere while an advert is up, not only on the button. The screen must be the
// size given to describe(), or the tested box differs from the one described.
bool HouseAdNetwork::press(Vec2 point, Vec2 screen) {
  if (!shared_->showing) return false;
  if (closeButtonBox(screen).contains(point)) close();
  return true;
}

void HouseAdNetwork::close() { shared_->closeShowing(); }
bool HouseAdNetwork::showingFullScreen() const { return shared_->showing != nullptr; }
// The countdown keeps its last value after an advert closes, hence the test.
float HouseAdNetwork::secondsLeft() const { return shared_->showing ? shared_->countdown : 0; }
std::size_t HouseAdNetwork::queuedEvents() const { return shared_->queue.size(); }

}  // namespace eng::platform
