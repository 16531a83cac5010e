/*
 * Answers the hammer's entry by starting the parent's squash, closing this trigger and queueing
 * the hammer's two moves. hammeranimComplete later stops the animator and reopens the trigger.
 */
#include "toys/gadgets/hamerHit.hpp"

#include "engine/anim/animator.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/tween/tween.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(hamerHit) {
    d.field("objPos", &hamerHit::objPos).field("oldPos", &hamerHit::oldPos).field("hammerS", &hamerHit::hammerS);
}

// The target's squash lives on its parent, and its trigger on itself.
void hamerHit::onLoaded() {
    Transform* parent = object().transform().parent();
    kit::require(parent && parent->object().get<Animator>(), "objPos",
                 "a hammer target sits under an object with an animator (\"" + object().name() + "\" does not)");
    kit::require(object().get<BoxCollider>() != nullptr, "objPos",
                 "a hammer target needs a box collider (\"" + object().name() + "\" has none)");
    kit::requireObject(hammerS, "hammerS");
}

void hamerHit::onTriggerEnter(Collider& other) {
    Object& hammer = other.object();
    if (hammer.tag() != "hamer") return;
    // onLoaded has required the parent, its animator and the box, so none is tested here.
    object().transform().parent()->object().get<Animator>()->setEnabled(true);
    object().get<BoxCollider>()->setEnabled(false);
    // Both delays count from now: this move spans 0.1 to 0.4 s and the next 0.35 to 0.55 s, which
    // leaves the hammer at oldPos.
    tweens().moveLocal(hammer, objPos, 0.3f).ease(Ease::OutBounce).delay(0.1f);
    tweens().moveLocal(hammer, oldPos, 0.2f).ease(Ease::Linear).delay(0.35f);
    hammerS->play();
    kit::pulse(*this, ImpactStyle::Light);
}

}  // namespace game
