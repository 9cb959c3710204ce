#pragma once
#include <string>

namespace eng::platform {

// One game per data folder: an exclusive lock on "tumbix.lock" in it, held while this object
// lives (the system lets go of it also when the process is killed). The running program holds
// one for the folder it plays in.
class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  // False, with `why` set, only when another holder has the folder; a folder where no lock file
  // can be made (read only) is not locked and the game runs on. Again for the folder this lock
  // holds: true. Taking another folder lets go of the one held before.
  bool take(const std::string& folder, std::string& why);

 private:
  std::string folder_;
  int fd_ = -1;
};

}  // namespace eng::platform
