#include "toys/pop/simpleDimple.hpp"

#include "engine/anim/animator.hpp"
#include "engine/tween/tween.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(simpleDimple) { describeBoard(d); }

namespace {
void setPressed(Object& bubble, bool pressed) {
    if (auto* a = bubble.get<Animator>()) a->setBool("playIt", pressed);
}
}  // namespace

void simpleDimple::popIn(Object& bubble) { setPressed(bubble, true); }

void simpleDimple::springBack(Object& bubble) { setPressed(bubble, false); }

// A turn caught by the disable stays where it is: nothing resumes it, so the
// next side is never armed.
void simpleDimple::onDisable() {
    if (baseObj) tweens().pause(*baseObj);
}

}  // namespace game
