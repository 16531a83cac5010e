#include "mechanics/scaledown.hpp"

#include "engine/tween/tween.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(scaledown) { d.method("destroyObj", &scaledown::destroyObj); }

void scaledown::start() {
    tweens().scale(object(), Vec3(0), 4).ease(Ease::Linear).delay(4).onComplete(this, &scaledown::destroyObj);
}

// Nothing resumes the tweens later: enabling the behaviour again leaves the object as it stopped.
void scaledown::onDisable() { tweens().pause(object()); }

void scaledown::destroyObj() { destroy(&object()); }

}  // namespace game
