#include "toys/squeeze/capsuleActivity.hpp"

#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/tween/tween.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(capsuleActivity) { d.field("lowerObj", &capsuleActivity::lowerObj).field("hitS", &capsuleActivity::hitS); }

void capsuleActivity::onLoaded() {
    kit::requireObject(lowerObj, "lowerObj");
    kit::requireObject(hitS, "hitS");
}

// The upper part rests at local Y 2.5206 and the lower part at X scale 0.523;
// every tween ends there again.
void capsuleActivity::update() {
    if (!input().getMouseButtonDown(0)) return;
    auto hit = Physics::pick(object().scene(), Vec2(input().mousePosition()), 100);
    if (!hit || hit->object->name() != "uper") return;
    // A second tap while these run stacks four more on top: the capsule
    // squeezes again from wherever it is.
    Object& upper = *hit->object;
    tweens().moveLocalY(upper, 1.89f, 0.4f).ease(Ease::InOutBack);
    tweens().moveLocalY(upper, 2.5206f, 0.4f).ease(Ease::InOutBack).delay(0.45f);
    tweens().scaleX(*lowerObj, 0.54f, 0.4f).ease(Ease::InOutBack).delay(0.1f);
    tweens().scaleX(*lowerObj, 0.523f, 0.4f).ease(Ease::InOutBack).delay(0.4f);
    if (!hitS->isPlaying()) hitS->play();
    kit::pulse(*this, ImpactStyle::Light);
}

}  // namespace game
