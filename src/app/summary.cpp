/*
 * Walks a JSON tree depth-first, overwriting NaN and infinite floats in place with strings; finite
 * numbers and other values stay untouched.
 */
#include "app/summary.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace tumbix {

void makeJsonSafe(nlohmann::json& j) {
  if (j.is_structured()) {
    for (auto& v : j) makeJsonSafe(v);
  } else if (j.is_number_float()) {
    const double v = j.get<double>();
    if (std::isnan(v))
      j = "NaN";
    else if (std::isinf(v))
      j = v > 0 ? "Infinity" : "-Infinity";
  }
}

}  // namespace tumbix
