#include "toys/gadgets/plantScripts.hpp"

#include "engine/audio/sound.hpp"
#include "engine/input/input.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigid_body.hpp"
#include "toys/kit/haptic_pulse.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(plantScripts) {
    d.state("countObj", &plantScripts::countObj);
    d.method("loadScene", &plantScripts::loadScene);
}

void plantScripts::update() {
    // A held finger sweeping over the pots pulls each plant it crosses once:
    // a pulled plant's collider is off, so the ray no longer finds it.
    if (input().getMouseButton(0)) {
        const Vec3 m = input().mousePosition();
        if (auto hit = Physics::pick(scene(), {m.x, m.y}, 100); hit && hit->collider->object().tag() == "plants") {
            hit->collider->setEnabled(false);
            pull(hit->collider->object());
        }
    }
    if (countObj == 9) {
        startRoutine(loadScene());
        countObj = 0;
    }
}

void plantScripts::pull(Object& plant) {
    Transform& t = plant.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        // A part the scene left without a body simply stays in the pot.
        if (auto* body = t.child(i).object().get<RigidBody>()) {
            body->setKinematic(false);
            body->setUseGravity(true);
        }
    }
    kit::pulse(*this, ImpactStyle::Soft);
    ++countObj;
    if (auto* sound = plant.get<Sound>()) sound->play();
}

Routine plantScripts::loadScene() {
    co_await seconds(3);
    sceneLoader().loadScene(sceneLoader().activeSceneIndex());
}

}  // namespace game
