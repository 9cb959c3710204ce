#pragma once
#include "engine/core/math.h"

namespace eng {

class Camera;

struct PointerEvent {
  int pointerId = 0;                    // the mouse is 0; touch fingers get their own ids
  Vec2 position;                        // screen pixels, origin bottom-left
  Vec2 delta;                           // movement since the previous event of this pointer
  const Camera* pressCamera = nullptr;  // null for canvases drawn over the screen
};

// Implemented by components that take pointer presses on their object's rectangle. The press
// goes to the top-most element under the pointer; drags and the release go to the same one.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerDrag(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
};

}  // namespace eng
