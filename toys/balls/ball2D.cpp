/*
 * Runs a repeating timer between clickIt and stopIt, and each tick of it calls createBalls to
 * spawn, launch and time out one ball. The checks at load let createBalls pick from the lists and
 * dereference the result without testing it again.
 */
#include "toys/balls/ball2D.hpp"

#include "engine/physics/rigid_body_2d.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"
#include "toys/kit/random_sound.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(ball2D) {
    d.field("balls", &ball2D::balls)
        .field("startPos", &ball2D::startPos)
        .field("gun", &ball2D::gun)
        .field("redObj", &ball2D::redObj)
        .field("objS", &ball2D::objS)
        .field("ballLife", &ball2D::ballLife);
    d.method("clickIt", &ball2D::clickIt).method("stopIt", &ball2D::stopIt).method("createBalls", &ball2D::createBalls);
}

void ball2D::onLoaded() {
    kit::requireNonEmpty(balls, "balls");
    for (std::size_t i = 0; i < balls.size(); ++i)
        if (!balls[i]) throw LoadError::unplaced(kit::fieldPath("balls", i), "must name a ball template");
    kit::requireObject(gun, "gun");
    kit::requireObject(redObj, "redObj");
    kit::requireSounds(objS, "objS");
    kit::require(ballLife > 0, "ballLife", "must be more than 0 seconds");
}

void ball2D::clickIt() {
    // A second press while firing would stack a second stream of balls.
    if (!isInvoking("createBalls")) invokeRepeating("createBalls", kInterval, kInterval);
    redObj->setActive(false);
}

// Names no method, so it cancels whatever this behaviour has scheduled, and the next clickIt finds
// createBalls idle and can start it again.
void ball2D::stopIt() {
    cancelInvoke();
    redObj->setActive(true);
}

void ball2D::createBalls() {
    const int kind = random().range(0, static_cast<int>(balls.size()));
    Object* shot = instantiate(*balls[static_cast<std::size_t>(kind)], gun);
    // startPos is in the gun's units, so it is applied while the ball is still the gun's child;
    // only then does the ball move under this object.
    shot->transform().setLocalPosition(startPos);
    if (auto* body = shot->get<RigidBody2D>()) body->addForce(Vec2(0, kShot), ForceMode2D::Force);
    shot->transform().setParent(&object().transform(), true);
    // At a ballLife of 4 and one shot every 0.1 s, about 40 balls are alive at once.
    destroy(shot, ballLife);
    kit::playRandom(objS, random());
    kit::pulse(*this, ImpactStyle::Light);
}

}  // namespace game
