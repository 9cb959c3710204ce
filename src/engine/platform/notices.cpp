#include "engine/platform/notices.h"

#include <algorithm>

namespace eng::platform {
namespace {
std::vector<Notice>& list() {
  static std::vector<Notice> n;
  return n;
}
std::map<std::string, int>& posted() {
  static std::map<std::string, int> p;
  return p;
}
constexpr std::size_t kMaxNotices = 4;  // a burst of shares shows the latest few
}  // namespace

void postNotice(std::string text, float seconds) {
  auto& n = list();
  if (n.size() >= kMaxNotices) n.erase(n.begin());
  ++posted()[text];
  n.push_back({std::move(text), seconds});
}

const std::map<std::string, int>& postedNotices() { return posted(); }

const std::vector<Notice>& notices() { return list(); }

void ageNotices(float seconds) {
  auto& n = list();
  for (auto& x : n) x.secondsLeft -= seconds;
  n.erase(std::remove_if(n.begin(), n.end(), [](const Notice& x) { return x.secondsLeft <= 0; }),
          n.end());
}

void clearNotices() {
  list().clear();
  posted().clear();
}

}  // namespace eng::platform
