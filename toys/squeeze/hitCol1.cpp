/*
 * One behaviour serves several trigger volumes, and the name of the object it sits on picks the
 * branch. Enter and exit both pass the other collider through pieceAnimator first, then drive the
 * piece by its "playIt" flag. The delayed sound runs in a routine, so the exit handler need not
 * wait for it.
 */
#include "toys/squeeze/hitCol1.hpp"

#include "engine/anim/animator.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/blend_shapes.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(hitCol1) { d.field("popUp", &hitCol1::popUp).field("popUp2", &hitCol1::popUp2); }

void hitCol1::onLoaded() {
    kit::requireObject(popUp, "popUp");
    kit::requireObject(popUp2, "popUp2");
}

namespace {
// The animator of a piece, or null for anything else that wanders in (a
// fallen dome burst, the ball): those are left alone.
Animator* pieceAnimator(Collider& other) {
    Animator* a = other.object().get<Animator>();
    return a && a->hasFlag("playIt") ? a : nullptr;
}
}  // namespace

void hitCol1::onTriggerEnter(Collider& other) {
    Animator* anim = pieceAnimator(other);
    if (!anim) return;
    Object& piece = other.object();
    if (object().name() == "box2") {
        if (auto* shapes = piece.get<BlendShapes>(); shapes && shapes->blendShapeCount() > 0)
            shapes->setBlendShapeWeight(0, 0);
        if (auto* body = piece.get<RigidBody>()) {
            // A kinematic body ignores gravity, so it has to become dynamic before the next
            // setting can make it fall.
            body->setKinematic(false);
            body->setUseGravity(true);
        }
        anim->setBool("playIt", true);
        if (!popUp2->isPlaying()) popUp2->play();
    } else {
        anim->setBool("playIt", true);
        if (!popUp->isPlaying()) popUp->play();
    }
    kit::pulse(*this, ImpactStyle::Light);
}

void hitCol1::onTriggerExit(Collider& other) {
    Animator* anim = pieceAnimator(other);
    if (!anim) return;
    // A piece leaving a volume with another name keeps its flag as it was and gets just the pulse.
    if (object().name() == "box1") {
        anim->setBool("playIt", false);
        startRoutine(playS());
    }
    kit::pulse(*this, ImpactStyle::Light);
}

Routine hitCol1::playS() {
    co_await seconds(0.3);
    // Tested again after the wait, since the sound may have gone in those 0.3 s; one already
    // playing is not restarted.
    if (popUp2 && !popUp2->isPlaying()) popUp2->play();
}

}  // namespace game
