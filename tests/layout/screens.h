// The screen sizes the layout check plays at, shared with the checks that need the same table.
#pragma once
#include <iterator>
#include <string>

#include "engine/core/math.h"

namespace layoutcheck {

struct Screen {
  int width, height;
  eng::Insets insets{};
  std::string name() const {
    std::string n = std::to_string(width) + "x" + std::to_string(height);
    if (insets != eng::Insets{}) n += "-notch";
    return n;
  }
  bool portrait() const { return height > width; }
};

// Phones held sideways from 4:3 to 21:9, small to large, one with a notch, and one held upright.
inline constexpr Screen kScreens[] = {
    {640, 360},   {1280, 720},  {915, 412},
    {2400, 1080}, {1024, 768},  {2778, 1284},
    {3200, 1440}, {2520, 1080}, {2400, 1080, {132, 0, 132, 63}},
    {412, 915},
};

}  // namespace layoutcheck
