#pragma once
#include <string>

#include "engine/core/world.h"

namespace eng::platform {

class Notices;

// The platform's share sheet: on the desktop a text goes to the clipboard (when a video
// subsystem is up; otherwise it is only remembered) and a "Copied" notice is posted to the
// world's notices; in the browser it goes to its clipboard, and once the page answers the notice
// is "Copied", or "Could not copy" where the page has no clipboard or it refuses. The text is
// never passed to a shell.
class ShareSheet final : public System {
 public:
  // The world's share sheet, added at first use.
  static ShareSheet& of(World& world);
  explicit ShareSheet(Notices& notices) : notices_(notices) {}

  void share(const std::string& text);
  // Tells the page's answer to a copy, which comes after the frame that asked for it.
  void beginFrame(World& world) override;
  // The last text shared (tests, the headless summary).
  const std::string& lastShared() const { return last_; }

 private:
  Notices& notices_;
  std::string last_;
  [[maybe_unused]] bool waiting_ = false;  // a copy the page has not answered yet (browser)
};

// The page's address without its query ("https://host/path/tumbix.html") in the browser, so a
// link can carry what to open; "" on the desktop.
std::string pageAddress();

}  // namespace eng::platform
