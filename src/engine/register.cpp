#include "engine/register.h"

namespace eng {

void registerEngineTypes() {}

}  // namespace eng
