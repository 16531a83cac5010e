/*
 * Ends the squash that hamerHit began: the animator stops, the parent glides to pos, and the
 * target's collider comes back on afterwards. The target must stay child 0, where enableBox looks
 * for it.
 */
#include "toys/gadgets/hammeranimComplete.hpp"

#include "engine/anim/animator.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/tween/tween.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(hammeranimComplete) {
    d.field("pos", &hammeranimComplete::pos);
    d.method("reSetPostion", &hammeranimComplete::reSetPostion).method("enableBox", &hammeranimComplete::enableBox);
}

void hammeranimComplete::onLoaded() {
    Transform& t = object().transform();
    kit::require(object().get<Animator>() != nullptr, "pos", "\"" + object().name() + "\" has no animator to stop");
    kit::require(t.parent() != nullptr, "pos", "\"" + object().name() + "\" has no parent to settle back");
    kit::require(t.childCount() > 0 && t.child(0).object().get<BoxCollider>(), "pos",
                 "the first child of \"" + object().name() + "\" must be the target's box collider");
}

void hammeranimComplete::reSetPostion() {
    // hamerHit starts a squash by enabling this animator, so it has to be off between hits.
    object().get<Animator>()->setEnabled(false);
    // With the delay, the box returns 0.4 s after this call; sooner, the hammer could hit a target
    // still moving.
    tweens().moveLocal(object().transform().parent()->object(), pos, 0.3f).ease(Ease::Linear).delay(0.1f)
        .onComplete(this, &hammeranimComplete::enableBox);
}

void hammeranimComplete::enableBox() {
    if (auto* box = object().transform().child(0).object().get<BoxCollider>()) box->setEnabled(true);
}

}  // namespace game
