/*
 * Keeps the short list of messages on screen and words the ones about lost or unreadable progress.
 * Posting appends, ageing removes what has run out, and a flag holds back repeats of the save
 * warning until a write succeeds.
 */
#include "engine/platform/notices.h"

#include <algorithm>
#include <memory>

namespace eng::platform {
namespace {
constexpr std::size_t kMaxNotices = 4;  // a burst of shares shows the latest few
}  // namespace

Notices& Notices::of(World& world) {
  if (auto* n = world.system<Notices>()) return *n;
  return world.addSystem(std::make_unique<Notices>());
}

void Notices::post(std::string text, float seconds) {
  if (shown_.size() >= kMaxNotices) shown_.erase(shown_.begin());
  // Counted before the push, which moves the text away.
  ++posted_[text];
  shown_.push_back({std::move(text), seconds});
}

void Notices::age(float seconds) {
  for (auto& x : shown_) x.secondsLeft -= seconds;
  shown_.erase(std::remove_if(shown_.begin(), shown_.end(),
                              [](const Notice& x) { return x.secondsLeft <= 0; }),
               shown_.end());
}

void Notices::writeFailed() {
  if (toldWriteFailed_) return;
  toldWriteFailed_ = true;
  post(kSaveFailedNotice, 4.0f);
}

std::string unreadableNotice(const std::string& keptAs, const std::string& startingFrom) {
  const auto slash = keptAs.rfind('/');
  // Only the file name is shown: "a/b.corrupt" becomes "b.corrupt". An empty path gives an empty
  // name, which selects the "left where it was" wording.
  const std::string name = slash == std::string::npos ? keptAs : keptAs.substr(slash + 1);
  return "Your saved progress could not be read. " +
         (name.empty() ? std::string("It was left where it was") : "It was kept as " + name) +
         "; starting from " + startingFrom + ".";
}

void Notices::progressUnreadable(const std::string& keptAs, const std::string& startingFrom) {
  post(unreadableNotice(keptAs, startingFrom), 8.0f);
}

}  // namespace eng::platform
