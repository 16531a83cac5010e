/*
 * Flicks out tagged seeds under a held pointer and lays in new sets as they are used up. An update
 * frees at most one seed, throws it upward and retags it, so a seed adds to the count once. When
 * the count equals the set size, a copy of the seeds object is placed under objP and the count
 * returns to zero. Seeds left over in older sets still count towards the next one.
 */
#include "toys/cutting/melonScript.hpp"

#include "engine/audio/sound.hpp"
#include "engine/core/random.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/scene.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

namespace {
constexpr int kSetSize = 22;
constexpr std::size_t kSetsKept = 3;
}  // namespace

FB_DESCRIBE(melonScript) {
    d.field("seeds", &melonScript::seeds).field("objP", &melonScript::objP);
    d.state("countVal", &melonScript::countVal);
}

void melonScript::onLoaded() {
    kit::requireObject(seeds, "seeds");
    kit::requireObject(objP, "objP");
    kit::require(seeds->transform().childCount() > 0, "seeds", "a set of seeds needs its seeds as children");
    for (const auto& seed : seeds->transform().children()) {
        // update() knows a seed by this tag alone, so an untagged one could never be flicked.
        kit::require(seed->tag() == "Beej", "seeds", "the seed \"" + seed->name() + "\" is not tagged \"Beej\"");
        kit::require(seed->get<RigidBody>() && seed->get<Collider>(), "seeds",
                     "the seed \"" + seed->name() + "\" needs a collider and a rigid body");
    }
    Object* manager = object().scene().find("melonManager");
    kit::require(manager && manager->get<Sound>(), "seeds",
                 "the scene needs an object \"melonManager\" with the flick sound");
}

void melonScript::start() { countVal = kSetSize; }

void melonScript::update() {
    const Input& in = input();
    if (in.getMouseButton(0)) {
        const auto hit = Physics::pick(scene(), Vec2(in.mousePosition()), 1000);
        if (hit && hit->object->tag() == "Beej") {
            Object& seed = *hit->object;
            if (Object* manager = find("melonManager"))
                if (auto* sound = manager->get<Sound>()) sound->play();
            if (auto* body = seed.get<RigidBody>()) {
                // Forces do not move a kinematic body, so it is released before the push below.
                body->setKinematic(false);
                body->setUseGravity(true);
                body->addForce({0, float(random().range(90, 200)), 0});
            }
            // The new tag stops the held pointer from flicking and counting the same seed again in
            // the next update.
            seed.setTag("hitBeej");
            countVal += 1;
            kit::pulse(*this, ImpactStyle::Light);
        }
    }
    if (countVal == kSetSize) newSet();
}

void melonScript::newSet() {
    Object* set = instantiate(*seeds, Vec3(0), Quat(1, 0, 0, 0));
    set->setActive(true);  // the set waits hidden in the scene
    set->transform().setParent(&objP->transform(), true);
    // Set after the parent, so zero means the origin of objP rather than of the scene.
    set->transform().setLocalPosition(Vec3(0));
    set->transform().setLocalEulerAngles(Vec3(0));
    for (const auto& seed : set->transform().children())
        seed->transform().setLocalEulerAngles({0, float(random().range(0, 360)), 0});
    // The new set is already counted here: with three sets in place it makes four, 4 > 3, and
    // child 0 goes.
    if (objP->transform().childCount() > kSetsKept) destroy(&objP->transform().child(0).object());
    countVal = 0;
}

}  // namespace game
