// What each component type of this folder says about itself: its authored fields and
// operations. The field codecs are heavy to compile, so these files alone include them.
#include "engine/anim/animator.h"
#include "engine/core/reflect.h"

namespace eng {

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("controller", &Animator::controller).field("speed", &Animator::speed);
}

}  // namespace eng
