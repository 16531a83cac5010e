#include "toys/balls/Ball.hpp"

#include <algorithm>

#include "engine/input/input.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/physics.hpp"
#include "toys/balls/GameManager.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(Ball) {
    d.field("player", &Ball::player)
        .state("hitIt", &Ball::hitIt)
        .state("ballForce", &Ball::ballForce)
        .field("hitS", &Ball::hitS)
        .state("count", &Ball::count)
        .field("manager", &Ball::manager)
        .field("mys", &Ball::mys)
        .field("rollS", &Ball::rollS)
        .state("finishScheduled", &Ball::finishScheduled);
    d.method("Respawn", &Ball::Respawn);
}

// The round ends through the manager and the pin sound plays through hitS:
// both must be there before the first shot.
void Ball::onLoaded() {
    kit::requireObject(manager, "manager");
    kit::requireObject(hitS, "hitS");
    kit::require(object().get<RigidBody>() != nullptr, "player", "the ball needs a rigid body of its own");
}

void Ball::start() {
    player.reset(object().get<RigidBody>());
    count = 0;
    hitIt = false;
    finishScheduled = false;
}

void Ball::update() {
    const Input& in = input();
    if (in.getMouseButtonDown(0)) {
        // Only a press on the ball itself arms the shot; a press elsewhere
        // leaves an armed shot armed.
        if (auto hit = Physics::pick(scene(), Vec2(in.mousePosition()), 100);
            hit && hit->hitObject && hit->hitObject->name() == "Bowling Ball")
            hitIt = true;
    }
    if (in.getMouseButtonUp(0) && hitIt) {
        ballForce += kForceStep;
        log("Time to shoot");
        // One physics step of force: the ball's speed depends on its mass.
        player->addForce(Vec3(0, 0, ballForce), ForceMode::Force);
        log("Boom!!!");
        hitIt = false;
    }
    roll();
}

// The rumble swells with the speed while the ball runs along the lane; it
// starts and stops at different speeds so a ball coming to rest does not
// stutter it on and off.
void Ball::roll() {
    if (!rollS || !player) return;
    const float speed = glm::length(player->velocity());
    if (rollS->isPlaying()) {
        if (speed < 0.25f) rollS->stop();
        else rollS->setVolume(std::min(1.0f, speed / 12.0f));
    } else if (speed > 0.5f) {
        rollS->setVolume(std::min(1.0f, speed / 12.0f));
        rollS->play();
    }
}

void Ball::onCollisionEnter(const Collision& c) {
    if (!c.object) return;
    if (c.object->compareTag("Ground")) invoke("Respawn", kGroundDelay);
    if (c.object->compareTag("pins")) {
        if (!hitS->isPlaying()) hitS->playOneShot(mys);
        kit::pulse(*this, ImpactStyle::Light);
        // Feedback once per pin: it is "hitPin" from now on.
        c.object->setTag("hitPin");
    }
}

// The ball resting in the pit would ask for the end of the round on every
// physics step until the reload; once is enough, and the round still ends
// five seconds after the ball first came in.
void Ball::onTriggerStay(Collider& other) {
    if (!other.object().compareTag("Finish") || finishScheduled) return;
    finishScheduled = true;
    invoke("Respawn", kFinishDelay);
}

void Ball::Respawn() {
    // Only the first of all the calls scheduled ends the round.
    if (count++ != 0) return;
    log("jwor");
    manager->roundFinish();
}

}  // namespace game
