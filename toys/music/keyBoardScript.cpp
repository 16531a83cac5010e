#include "toys/music/keyBoardScript.hpp"

#include <functional>

#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/scene.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"
#include "toys/kit/random_sound.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(keyBoardScript) { d.field("btnS", &keyBoardScript::btnS); }

namespace {
void forEachKey(Object& o, const std::function<void(Object&)>& fn) {
    if (o.tag() == "keyboard") fn(o);
    for (std::size_t i = 0; i < o.transform().childCount(); ++i) forEachKey(o.transform().child(i).object(), fn);
}
}  // namespace

// A key flies by its own rigid body: the keys of this keyboard (its objects
// tagged "keyboard") must each carry one.
void keyBoardScript::onLoaded() {
    kit::requireSounds(btnS, "btnS");
    forEachKey(object(), [](Object& key) {
        if (!key.get<RigidBody>())
            throw LoadError::unplaced("", "the key \"" + key.path() + "\" has no rigid body to fly off with");
    });
}

void keyBoardScript::update() {
    const Input& in = input();
    if (!in.getMouseButton(0)) return;
    auto hit = Physics::pick(scene(), Vec2(in.mousePosition()), 100);
    if (!hit || hit->object->tag() != "keyboard") return;
    RigidBody* body = hit->object->get<RigidBody>();
    if (!body) return;  // a key of some other keyboard, which cannot fly
    body->setKinematic(false);
    body->setUseGravity(true);
    body->addForce(kKick, ForceMode::Impulse);
    body->addTorque(kSpin, ForceMode::Impulse);
    // Nothing ever tags it back: each key sounds once a visit.
    hit->object->setTag("keyboardhit");
    kit::playRandom(btnS, random());
    kit::pulse(*this, ImpactStyle::Light);
}

}  // namespace game
