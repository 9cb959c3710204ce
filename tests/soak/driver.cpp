/*
 * Plays the game headless with random input for a set number of frames and checks its state after
 * each one. Every frame feeds pointers, keys and axis, may force something no player could do,
 * steps the world, then counts events and runs the checks. Now and then the world is torn down and
 * rebuilt on the same data folder, to compare what was saved with what is loaded. Choices are
 * drawn from one seeded generator, so adding or reordering a draw changes the whole run for a
 * given seed. Failures are collected, not fatal, and end up in the report.
 */
#include "soak/driver.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/content/loader.h"
#include "engine/core/asset.h"
#include "engine/core/date.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/ads.h"
#include "engine/platform/clock.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/house_ads.h"
#include "engine/register.h"
#include "engine/render/camera.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect.h"
#include "engine/ui/widgets.h"
#include "game/ads/rewarded_ads.h"
#include "game/common/hub.h"
#include "game/followers/minion_behaviour.h"
#include "game/followers/minions_data.h"
#include "game/play/game_master.h"
#include "game/play/level_manager.h"
#include "game/player/character_controller.h"
#include "game/player/press_button.h"
#include "game/progress/save_data.h"
#include "game/progress/save_file.h"
#include "game/register.h"

namespace soak {

namespace {

// Keys a player can reach on a keyboard or that the game or engine may bind.
const char* const kKeys[] = {"space", "left", "right",  "up",     "down", "a",   "d",
                             "s",     "w",    "escape", "return", "p",    "f11", "left shift"};

const eng::Vec2 kScreens[] = {{1280, 720},  {1920, 1080}, {720, 1280}, {320, 240},
                              {2560, 1440}, {800, 600},   {1080, 2340}};

// Tags of the trigger zones of a level the player can be put into.
const char* const kHazardTags[] = {"Enemy", "Monster", "SteamPipe"};
const char* const kZoneTags[] = {"Spring",    "Teleport",         "Turbo",
                                 "BonusArea", "EnteredBonusArea", "SteamPipeUp"};

// Parents come before their children. With activeOnly an inactive object hides its whole branch; a
// destroyed one does so in either mode.
void collect(eng::SceneObject& o, std::vector<eng::SceneObject*>& out, bool activeOnly) {
  if (o.destroyed() || (activeOnly && !o.activeInHierarchy())) return;
  out.push_back(&o);
  for (eng::SceneObject* c : o.children()) collect(*c, out, activeOnly);
}

std::vector<eng::SceneObject*> allObjects(eng::World& w, bool activeOnly) {
  std::vector<eng::SceneObject*> out;
  for (eng::SceneObject* r : w.roots()) collect(*r, out, activeOnly);
  return out;
}

// Looked up afresh at each call, so that no component pointer is kept across a scene load.
template <class T>
T* hubComponent(eng::World& w) {
  eng::SceneObject* h = game::findHub(w);
  return eng::findOn<T>(h);
}

game::CharacterController2D* playerController(eng::World& w) {
  const game::GameMaster* gm = hubComponent<game::GameMaster>(w);
  return gm ? gm->player.find<game::CharacterController2D>() : nullptr;
}

}  // namespace

// Type registration and the asset root are set up once here and outlast the worlds that startApp()
// builds.
Driver::Driver(Options options) : opt_(std::move(options)), rng_(opt_.seed) {
  if (opt_.dataDir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tumbix-soak-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) opt_.dataDir = tmpl;
    ownDataDir_ = true;
  }
  // Worked out only after the data folder is settled, since that may just have been created.
  savePath_ = game::saveFilePath(opt_.dataDir);
  if (!opt_.contentDir.empty()) eng::Assets::setRoot(opt_.contentDir);
  eng::registerEngineTypes();
  game::registerGameTypes();
}

Driver::~Driver() {
  // The world goes first, so that nothing is still using the asset caches or the folder when they
  // are cleared.
  stopApp();
  eng::content::clearCache();
  eng::Assets::clearCache();
  if (ownDataDir_) {
    std::error_code ec;
    std::filesystem::remove_all(opt_.dataDir, ec);
  }
}

// A fresh world, set up as the app sets one up for a headless run.
void Driver::startApp() {
  world_ = std::make_unique<eng::World>();
  eng::platform::Folders::of(*world_).setData(opt_.dataDir);
  // The game's own random numbers are seeded from the driver's generator, which ties them to the
  // run's seed as well.
  world_->random().reseed(rng_.next());
  eng::content::installSceneBuilder(*world_);
  eng::EngineOptions eo;
  eo.headless = true;
  eng::installEngineSystems(*world_, eo);
  eng::platform::Clock::of(*world_).setDate(date_);
  input_ = eng::Input::of(*world_);
  // The new world knows of no finger or key held in the old one, so the driver forgets them too.
  fingers_.clear();
  keysHeld_.clear();
  if (!world_->loadSceneNow("Menu")) fail("scene", "the Menu scene does not load");
}

void Driver::stopApp() {
  world_.reset();
  // input_ pointed into the world just destroyed.
  input_ = nullptr;
}

// The app ends between two frames and starts again: what the save file held is what the new
// game data must hold once it has read it.
void Driver::restartApp() {
  ++counts_["appRestarts"];
  game::PlayerData onDisk;
  // Must come before stopApp(), as it has the living game data flush its writes first.
  const std::string unreadable = readSave(*world_, savePath_, onDisk);
  if (!unreadable.empty()) fail("save", "before a restart: " + unreadable);
  // The file may lag by a frame, so either end of the last frame is accepted. Without values from
  // an earlier check there is nothing to compare.
  if (haveValues_ && !withinOneFrame(onDisk, prevValues_, lastValues_))
    fail("save", "before a restart the save file holds " + describe(onDisk) + ", the game " +
                     describe(lastValues_));
  stopApp();
  // Half the restarts keep the date, 40 percent move to the next day and 10 percent skip 2 to 39
  // days, which exercises the daily streak.
  if (chance(0.5)) date_ = eng::date::addDays(date_, chance(0.8) ? 1 : rng_.range(2, 40));
  startApp();
  const game::PlayerData loaded = savedValues(*world_);
  // Compared before the first frame runs, and exactly, as loading has no frame of lag to excuse.
  // An unreadable file was already reported above.
  if (unreadable.empty() && !sameValues(loaded, onDisk))
    fail("restart", "after a restart the game data holds " + describe(loaded) + ", the file held " +
                        describe(onDisk));
  diamonds_.restart();
  // The old session's values must not serve as the previous frame of the new one.
  haveValues_ = false;
}

// Scales p to the range of a 32-bit draw: chance(0.5) holds for draws below 2147483648. It uses up
// one draw whatever the result.
bool Driver::chance(double p) { return static_cast<double>(rng_.next()) < p * 4294967296.0; }

void Driver::fail(const char* kind, const std::string& what) {
  ++failures_;
  ++failureKinds_[kind];
  // The totals go on counting, but only the first 40 messages are kept, so a fault repeated every
  // frame cannot swell the report.
  if (failureLines_.size() < 40)
    failureLines_.push_back("frame " + std::to_string(frame_) + ": " + what);
}

float Driver::nextDt() {
  if (chance(0.90)) return 1.0f / 60;
  if (chance(0.4)) return rng_.range(0.001f, 0.1f);
  if (chance(0.4)) return 1.0f / 30;
  if (chance(0.8)) return rng_.range(0.1f, 0.5f);
  return 0;
}

// An active UI element that takes pointer presses (button, slider, joystick, jump control).
eng::SceneObject* Driver::randomHandlerElement() {
  std::vector<eng::SceneObject*> targets;
  for (eng::SceneObject* o : allObjects(*world_, true)) {
    if (!o->find<eng::UiRect>()) continue;
    for (const auto& c : o->components())
      if (c->enabled() && dynamic_cast<eng::PointerHandler*>(c.get())) {
        // Added once, however many of its components handle pointers, so that each element is
        // equally likely.
        targets.push_back(o);
        break;
      }
  }
  if (targets.empty()) return nullptr;
  // The upper bound of an integer range is exclusive, which makes the result a valid index.
  return targets[static_cast<std::size_t>(rng_.range(0, static_cast<int>(targets.size())))];
}

// Existing fingers are lifted or moved first, then at most one new one is put down, with up to
// three at a time. fingers_ mirrors what the input was told, so that each release matches a press.
void Driver::feedPointers() {
  for (std::size_t i = 0; i < fingers_.size();) {
    Finger& f = fingers_[i];
    if (chance(0.05)) {
      input_->addPointer({eng::PointerSample::Up, f.id, {f.x, f.y}});
      fingers_.erase(fingers_.begin() + static_cast<long>(i));
      // The erase has moved the next finger to index i, so i must not advance.
      continue;
    }
    if (chance(0.25)) {
      f.x += rng_.range(-80.0f, 80.0f);
      f.y += rng_.range(-80.0f, 80.0f);
      input_->addPointer({eng::PointerSample::Move, f.id, {f.x, f.y}});
    }
    ++i;
  }
  if (fingers_.size() < 3 && chance(0.035)) {
    const eng::Vec2 screen = input_->screenSize();
    // Reaches 20 pixels past every edge, so that presses just off the screen occur too.
    eng::Vec2 at{rng_.range(-20.0f, screen.x + 20), rng_.range(-20.0f, screen.y + 20)};
    if (chance(0.7))
      if (eng::SceneObject* o = randomHandlerElement()) {
        const eng::UiRect* r = o->find<eng::UiRect>();
        eng::Vec3 c[4];
        r->worldCorners(c);
        // A point 10 to 90 percent along both edges of the element, which stays off its border
        // even when the element is rotated.
        const eng::Vec3 p =
            c[0] + (c[3] - c[0]) * rng_.range(0.1f, 0.9f) + (c[1] - c[0]) * rng_.range(0.1f, 0.9f);
        const eng::Camera* cam = r->camera();
        at = cam ? cam->worldToScreen(p, screen) : p.xy();
        ++counts_["tapsOnControls"];
      }
    // The mouse, or a finger whose id is not down yet.
    int id = chance(0.3) ? 0 : rng_.range(1, 6);
    // An id already down is turned into -1 and the press is dropped for this frame. New ids run
    // from 0 to 5.
    for (const Finger& f : fingers_)
      if (f.id == id) id = -1;
    if (id >= 0) {
      input_->addPointer({eng::PointerSample::Down, id, at});
      fingers_.push_back({id, at.x, at.y});
      ++counts_["pointerPresses"];
    }
  }
  // A release the window lost, and a release with no press.
  if (!fingers_.empty() && chance(0.002)) {
    const Finger& f = fingers_[0];
    // A second press for a finger that is already down, as if its release had never arrived.
    input_->addPointer({eng::PointerSample::Down, f.id, {f.x + 5, f.y + 5}});
    ++counts_["lostReleases"];
  }
  // Id 7 is never pressed, so this release has no partner.
  if (chance(0.0005)) input_->addPointer({eng::PointerSample::Up, 7, {10, 10}});
}

void Driver::feedInput() {
  if (chance(0.02)) {
    // Mostly an arbitrary point; sometimes exactly centred, so the player also stands still, and
    // sometimes whole steps of -1, 0 or 1 as keys would give. The axis holds until it is next
    // changed.
    eng::Vec2 a{rng_.range(-1.0f, 1.0f), rng_.range(-1.0f, 1.0f)};
    if (chance(0.3)) a = {0, 0};
    if (chance(0.2))
      a = {static_cast<float>(rng_.range(-1, 2)), static_cast<float>(rng_.range(-1, 2))};
    input_->setAxis(a);
    ++counts_["axisChanges"];
  }
  if (chance(0.03)) {
    // Picking a key toggles it: one already held is released, so keys stay down for a random
    // stretch and can overlap.
    const std::string key = kKeys[rng_.range(0, static_cast<int>(std::size(kKeys)))];
    auto held = std::find(keysHeld_.begin(), keysHeld_.end(), key);
    if (held == keysHeld_.end()) {
      input_->pressKey(key);
      keysHeld_.push_back(key);
      ++counts_["keyPresses"];
    } else {
      input_->releaseKey(key);
      keysHeld_.erase(held);
    }
  }
  feedPointers();
  if (chance(0.0005)) {
    // Fingers that are down keep their old coordinates, which may then lie outside the new screen.
    input_->setScreenSize(kScreens[rng_.range(0, static_cast<int>(std::size(kScreens)))]);
    ++counts_["screenChanges"];
  }
}

// A scene load the game did not ask for: the menu, or a level (now and then one that does not
// exist).
void Driver::forceScene() {
  ++counts_["forcedLoads"];
  if (chance(0.3)) {
    world_->loadScene("Menu");
    return;
  }
  if (game::SaveData* data = game::SaveData::of(*world_)) {
    // levelCount_ is 0 until a level has been seen, and the range needs at least one entry.
    const int n = std::max(levelCount_, 1);
    // Valid indexes are 0 to n - 1. The other 8 percent are split between n, one past the end, and
    // -1.
    data->curLev = chance(0.92) ? rng_.range(0, n) : (chance(0.5) ? n : -1);
  }
  world_->loadScene("GamePlay");
}

// The bindings of a button the player cannot see or reach right now, run as if it were pressed;
// with `operation` given, only of buttons that run it.
void Driver::pressHiddenButton(const char* operation) {
  std::vector<const std::vector<eng::Binding>*> all;
  auto wanted = [&](const std::vector<eng::Binding>& bindings) {
    if (!operation) return true;
    for (const eng::Binding& b : bindings)
      if (b.operation == operation) return true;
    return false;
  };
  // Inactive objects are searched as well, so buttons in closed windows are candidates along with
  // visible ones.
  for (eng::SceneObject* o : allObjects(*world_, false)) {
    if (auto* b = o->find<eng::Button>(); b && wanted(b->onClick)) all.push_back(&b->onClick);
    if (auto* p = o->find<game::PressButton>(); p && wanted(p->onPress)) all.push_back(&p->onPress);
  }
  if (all.empty()) return;
  // Copied, not referenced: a call may change the scene and take the button's own list with it
  // while the loop still runs.
  const auto bindings = *all[static_cast<std::size_t>(rng_.range(0, static_cast<int>(all.size())))];
  for (const eng::Binding& b : bindings) b.call();
  ++counts_[operation ? std::string("hiddenPresses ") + operation : "hiddenPresses"];
}

// Puts the player into a creature, the portal, a hazard or another zone of the level.
void Driver::actInPlay() {
  // Outside a level, or before the player and level exist, there is nothing to do.
  const game::GameMaster* gm = hubComponent<game::GameMaster>(*world_);
  if (!gm || !gm->player || !gm->curLevel) return;
  eng::SceneObject* player = gm->player.get();
  // One draw picks the kind of move: below 0.5 a creature, up to 0.7 the portal, up to 0.85 a
  // hazard, above that another zone. A draw below 0.5 also falls to the portal when no uncollected
  // creature is left.
  const double r = rng_.range(0.0f, 1.0f);
  std::vector<eng::SceneObject*> targets;
  const char* what = nullptr;
  std::vector<eng::SceneObject*> level;
  collect(*gm->curLevel, level, true);
  auto withTags = [&](auto& tags) {
    for (eng::SceneObject* o : level)
      for (const char* t : tags)
        if (o->compareTag(t)) targets.push_back(o);
  };
  if (r < 0.5) {
    what = "playerToCreature";
    for (eng::SceneObject* o : level)
      if (auto* c = o->find<game::MinionBehaviour>(); c && !c->isCollected) targets.push_back(o);
  }
  // With every creature in the chain, the portal is where a player goes.
  if (r < 0.7 && targets.empty()) {
    what = "playerToPortal";
    for (eng::SceneObject* o : level)
      if (o->compareTag("Finish")) targets.push_back(o);
  } else if (r >= 0.7 && r < 0.85) {
    what = "playerToHazard";
    withTags(kHazardTags);
  } else if (r >= 0.85) {
    what = "playerToZone";
    withTags(kZoneTags);
  }
  if (targets.empty()) return;
  eng::SceneObject* t =
      targets[static_cast<std::size_t>(rng_.range(0, static_cast<int>(targets.size())))];
  eng::Vec3 p = t->position();
  // The player keeps its own depth; only x and y are taken from the target.
  p.z = player->position().z;
  player->setPosition(p);
  ++counts_[what];
}

void Driver::actOnAdverts() {
  auto* ads = eng::platform::Ads::of(*world_);
  // No advert system or no house network means no advert actions in this frame.
  eng::platform::HouseAdNetwork* house = ads ? ads->house() : nullptr;
  if (!house) return;
  if (chance(0.002)) {
    using Outcome = eng::platform::HouseAdConfig::Outcome;
    // Starts from the current settings, so that only the three fields below change.
    eng::platform::HouseAdConfig c = house->config();
    const Outcome outcomes[] = {Outcome::Fill, Outcome::FailToLoad, Outcome::FailToShow,
                                Outcome::ClosedEarly};
    c.outcome = outcomes[rng_.range(0, 4)];
    c.countdownSeconds = rng_.range(0.2f, 5.0f);
    c.closeWhenDone = chance(0.5);
    house->configure(c);
    ++counts_["advertConfigs"];
  }
  if (house->showingFullScreen() && chance(0.01)) {
    house->close();
    ++counts_["advertClosed"];
  }
  if (chance(0.0015))
    if (game::SaveData* data = game::SaveData::of(*world_))
      if (auto* ra = data->object().find<game::RewardedAds>()) {
        ra->WatchAd();
        ++counts_["advertRequests"];
      }
}

// The odds are per frame and independent, so several of these can happen in one frame. At 0.0008,
// a forced load comes about every 1250 frames.
void Driver::act() {
  if (chance(0.0008)) forceScene();
  if (chance(0.0015)) pressHiddenButton(nullptr);
  // The paid restart, whatever the balance: the floor must hold it at 0.
  if (chance(0.0008)) pressHiddenButton("ReloadScene");
  if (chance(0.01)) actInPlay();
  actOnAdverts();
  if (chance(0.0003)) {
    // Moves the date while the game is running, as when midnight passes; date_ is kept so that a
    // restart carries on from it.
    date_ = eng::date::addDays(date_, 1);
    eng::platform::Clock::of(*world_).setDate(date_);
    ++counts_["dateChanges"];
  }
}

// Turns state into counts by comparing it with the last frame's: a death or a pause counts once
// when its flag rises, however long it stays up.
void Driver::countEvents() {
  const std::string& scene = world_->activeSceneName();
  const game::LevelManager* lm = nullptr;
  if (scene == "GamePlay")
    for (eng::SceneObject* r : world_->roots())
      if ((lm = r->find<game::LevelManager>())) break;
  // Kept while other scenes are showing, so forceScene() can pick a level from the menu too.
  if (lm) levelCount_ = static_cast<int>(lm->level.size());
  // Every scene load builds a new hub: its MinionsData is a fresh one.
  const auto* roster = hubComponent<game::MinionsData>(*world_);
  const std::string key = scene + (lm ? " level " + std::to_string(lm->curLev) : "");
  eng::SceneObject* hub = game::findHub(*world_);
  // A changed hub marks a scene start. If the same level was showing before, it counts as a
  // restart as well.
  if (hub != lastHub_.get()) {
    ++scenes_[key];
    if (key == lastScene_ && scene == "GamePlay") ++counts_["levelRestarts"];
  }
  lastHub_ = hub;
  lastScene_ = key;
  const auto* pc = playerController(*world_);
  const bool damage = pc && pc->dealDamage;
  if (damage && !lastDamage_) ++counts_["deaths"];
  lastDamage_ = damage;
  const auto* gm = hubComponent<game::GameMaster>(*world_);
  const bool paused = gm && gm->pauseGame;
  if (paused && !lastPaused_) ++counts_["pauses"];
  lastPaused_ = paused;
  const int requests = roster ? roster->completionRequests() : 0;
  if (requests > lastRequests_) ++counts_["completions"];
  lastRequests_ = requests;
  const bool window = gm && gm->levelCompleteWin && gm->levelCompleteWin->activeInHierarchy();
  if (window && !lastWindow_) ++counts_["levelCompleteWindows"];
  lastWindow_ = window;
  const int delivered = roster ? roster->finishedMinions : 0;
  // A new roster starts again at a lower number, and only rises are added: going 3, 0, 1 adds 1
  // for the last step.
  if (delivered > lastDelivered_) counts_["delivered"] += delivered - lastDelivered_;
  lastDelivered_ = delivered;
  auto* ads = eng::platform::Ads::of(*world_);
  const bool showing = ads && ads->house() && ads->house()->showingFullScreen();
  if (showing && !lastAdShowing_) ++counts_["advertsShown"];
  lastAdShowing_ = showing;
  maxObjects_ = std::max(maxObjects_, static_cast<long long>(world_->objectCount()));
  // The captured log is emptied every frame. Equal error texts share one entry, and once 200
  // different ones are held no more are counted.
  for (const auto& line : log_.take())
    if (line.level == eng::log::Level::Error && logErrors_.size() < 200) ++logErrors_[line.text];
}

void Driver::check() {
  int chain = 0;
  if (const std::string bad = checkChain(*world_, chain); !bad.empty()) fail("chain", bad);
  longestChain_ = std::max(longestChain_, chain);
  if (const game::SaveData* data = game::SaveData::of(*world_)) {
    // Only scenes with a level controller hold the balance at 0 or more, so elsewhere a negative
    // one is not a failure.
    const bool floored = hubComponent<game::GameMaster>(*world_) != nullptr;
    if (const std::string bad = diamonds_.afterFrame(data->diamonds, floored); !bad.empty())
      fail("diamonds", bad);
    // Shifted before the new values are read, so the pair describes the two ends of this frame. On
    // the first check after a start both are the same.
    prevValues_ = lastValues_;
    lastValues_ = savedValues(*world_);
    if (!haveValues_) prevValues_ = lastValues_;
    haveValues_ = true;
  } else {
    fail("game data", "no game data registered");
  }
  // Every N frames, and in every frame in which a saved value changed.
  if (opt_.saveEvery > 0 &&
      (frame_ % opt_.saveEvery == 0 || !sameValues(lastValues_, prevValues_) || recheckSave_)) {
    recheckSave_ = false;
    ++counts_["saveReads"];
    game::PlayerData onDisk;
    if (const std::string bad = readSave(*world_, savePath_, onDisk); !bad.empty()) {
      fail("save", bad);
    } else if (!sameValues(onDisk, lastValues_)) {
      // The game data writes in its frame hook: what changes later in the frame (the level
      // controller's balance floor, a held volume slider) reaches the file in the next one.
      if (withinOneFrame(onDisk, prevValues_, lastValues_)) {
        ++counts_["saveOneFrameBehind"];
        recheckSave_ = true;  // the next frame's write must catch up
      } else
        fail("save", "the save file holds " + describe(onDisk) + ", the game " +
                         describe(lastValues_) + " after " + describe(prevValues_));
    }
  }
  // Scanned only every thousandth frame. The files stay where they are, so each later scan reports
  // them again.
  if (frame_ % 1000 == 0) {
    const auto aside =
        filesStartingWith(opt_.dataDir, {"Tumbix.tbx.unreadable", "prefs.sqlite.corrupt"});
    for (const auto& f : aside) fail("aside", "a file was kept aside: " + f);
  }
}

// True when nothing failed.
bool Driver::run() {
  const auto t0 = std::chrono::steady_clock::now();
  startApp();
  while (frame_ < opt_.frames) {
    // Restarts fall between frames, on average once in 20000, and not before the first frame has
    // run.
    if (frame_ > 0 && chance(1.0 / 20000)) restartApp();
    feedInput();
    act();
    // Raised before the frame is played, so messages number frames from 1.
    ++frame_;
    world_->frame(nextDt());
    // Events are counted before the checks, so a failure in this frame does not keep them out of
    // the report.
    countEvents();
    check();
    if (opt_.progressEvery > 0 && frame_ % opt_.progressEvery == 0) {
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      std::fprintf(stderr, "soak: frame %lld, %.0f frames/s, %s, %lld failures\n", frame_,
                   static_cast<double>(frame_) / s, lastScene_.c_str(), failures_);
    }
  }
  stopApp();
  // Taken after the world is gone, so the time includes shutdown as well as restarts.
  seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return failures_ == 0;
}

// Reads only the driver's own tallies, so it works after run() has destroyed the world.
nlohmann::json Driver::report() const {
  nlohmann::json j;
  j["seed"] = opt_.seed;
  j["frames"] = frame_;
  j["seconds"] = seconds_;
  j["framesPerSecond"] = seconds_ > 0 ? static_cast<double>(frame_) / seconds_ : 0.0;
  j["failures"] = failures_;
  j["failuresByKind"] = failureKinds_;
  j["failureLines"] = failureLines_;
  j["counts"] = counts_;
  j["sceneStarts"] = scenes_;
  j["longestChain"] = longestChain_;
  j["lowestDiamonds"] = diamonds_.lowest();
  j["finalDiamonds"] = lastValues_.diamonds;
  j["maxObjects"] = maxObjects_;
  j["levels"] = levelCount_;
  j["logErrors"] = logErrors_;
  return j;
}

}  // namespace soak
