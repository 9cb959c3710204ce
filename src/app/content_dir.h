#pragma once
#include <string>

namespace tumbix {

// The content folder of an installed game: the data folder beside the program's own folder
// (BIN/../share/tumbix for the install layout), when it holds the scenes; "" otherwise, which
// leaves the source tree the build was made from.
std::string installedContentDir();

}  // namespace tumbix
