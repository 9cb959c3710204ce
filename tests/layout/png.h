#pragma once
#include <string>

namespace layoutcheck {

// Writes a copy of the PNG `from`, reduced by a whole factor to at most `maxWidth` pixels wide
// (each pixel the mean of the block it replaces), to `to`.
bool writeReduced(const std::string& from, const std::string& to, int maxWidth, std::string& error);

}  // namespace layoutcheck
