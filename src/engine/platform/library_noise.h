#pragma once

namespace eng::platform {

// Sound and display libraries print their own diagnostics straight to stderr while they look
// for devices (a missing sound card, an unset XDG_RUNTIME_DIR), ahead of the game's one clear
// line about the outcome. While a LibraryNoise lives, stderr goes nowhere, unless verbose
// output was asked for (--verbose).
class LibraryNoise {
 public:
  LibraryNoise();
  ~LibraryNoise();
  LibraryNoise(const LibraryNoise&) = delete;
  LibraryNoise& operator=(const LibraryNoise&) = delete;

  static void setVerbose(bool verbose);
  static bool verbose();

 private:
  int saved_ = -1;  // the real stderr while it is set aside
};

}  // namespace eng::platform
