#include "toys/gadgets/rollerRotate.hpp"

#include "engine/input/input.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigid_body.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(rollerRotate) {
    d.field("obj", &rollerRotate::obj);
    d.field("ring", &rollerRotate::ring).field("directions", &rollerRotate::directions);
    d.field("speed", &rollerRotate::speed).field("ringS", &rollerRotate::ringS);
    d.method("AddRotation", &rollerRotate::AddRotation).method("SubractRotation", &rollerRotate::SubractRotation);
}

void rollerRotate::onLoaded() {
    kit::requireObjects(ring, "ring");
    kit::requireObject(directions, "directions");
    kit::requireObject(ringS, "ringS");
    if (obj) kit::requireComponent<RigidBody>(obj, "obj", "rigid body to spin");
}

// A torque about the ring's own axle, for one physics step.
void rollerRotate::spin(float torque) {
    if (RigidBody* body = obj ? obj->get<RigidBody>() : nullptr)
        body->addRelativeTorque(Vec3(0, torque, 0), ForceMode::Force);
}

void rollerRotate::AddRotation() { spin(-speed); }
void rollerRotate::SubractRotation() { spin(speed); }

void rollerRotate::update() {
    RigidBody* body = obj ? obj->get<RigidBody>() : nullptr;
    const float w = body ? glm::length(body->angularVelocity()) : 0.0f;
    if (w > 0.1f) {
        ringS->setPitch(w / 5);
        // Read back: the pitch may have been held to the mixer's range. At
        // exactly 0.8 the loudness stays as it was.
        const float pitch = ringS->pitch();
        if (pitch < 0.8f) ringS->setVolume(0.5f);
        if (pitch > 0.8f) ringS->setVolume(1);
        if (!ringS->isPlaying()) ringS->play();
    } else {
        ringS->stop();
    }

    if (input().getMouseButtonDown(0)) {
        const Vec3 m = input().mousePosition();
        if (auto hit = Physics::pick(scene(), {m.x, m.y}, 1000)) {
            // A ring whose collider sits on a child spins through the body it
            // belongs to; a collider with no body at all picks nothing.
            Object& hitObject = *hit->object;
            Object* spun = hit->body ? &hit->body->object() : nullptr;
            for (const auto& r : ring) {
                if (!r || r->name() != hitObject.name()) continue;
                if (spun) obj = spun;
                directions->setActive(true);
            }
        }
    }
}

}  // namespace game
