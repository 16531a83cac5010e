/*
 * Drops a random pipe at a fixed spot on a repeating timer and crushes the one that is tapped. A
 * crush hands the motion over from the pipe to its children: their spheres and bodies wake while
 * the shell loses its collider and is frozen. The shell then moves under objP, where a later crush
 * removes it once it has no children left.
 */
#include "toys/cutting/pipeCrushing.hpp"

#include <string>

#include "engine/core/random.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "toys/cutting/piece_checks.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"
#include "toys/kit/random_sound.hpp"

namespace game {

using namespace fb;
using nlohmann::json;

// start() schedules createOne by this registered name, so the two strings must stay the same.
FB_DESCRIBE(pipeCrushing) {
    d.field("pipes", &pipeCrushing::pipes)
        .field("countHit", &pipeCrushing::countHit)
        .field("countText", &pipeCrushing::countText)
        .field("objP", &pipeCrushing::objP)
        .field("hitSound", &pipeCrushing::hitSound)
        .method("createOne", &pipeCrushing::createOne);
}

// A crush frees every child of the tapped pipe by its sphere and its body.
void pipeCrushing::onLoaded() {
    kit::requireNonEmpty(pipes, "pipes");
    for (std::size_t i = 0; i < pipes.size(); ++i) {
        const std::string field = kit::fieldPath("pipes", i).substr(1);
        kit::require(bool(pipes[i]), field, "must name a template");
        const json& p = pipes[i]->object;
        // Taps are matched against the root's tag, so a template tagged otherwise would come down
        // but could not be crushed.
        kit::require(p.value("tag", std::string()) == "pipe", field,
                     "template \"" + pipes[i]->name + "\" must be tagged \"pipe\"");
        kit::require(hasCollider(p), field, "template \"" + pipes[i]->name + "\" has no collider to tap");
        const auto children = p.find("children");
        kit::require(children != p.end() && children->is_array() && !children->empty(), field,
                     "template \"" + pipes[i]->name + "\" has no pieces");
        for (const json& piece : *children) {
            const json& described = piece.contains("repeat") ? piece["object"] : piece;
            const std::string name = described.value("name", std::string("?"));
            // update() passes over a missing sphere or body without complaint, so such a piece
            // would fail to come loose properly; it is caught here instead.
            kit::require(hasComponent(described, "sphere_collider") && hasComponent(described, "rigid_body"), field,
                         "piece \"" + name + "\" needs a sphere collider and a rigid body");
        }
    }
    kit::requireObject(countText, "countText");
    kit::requireObject(objP, "objP");
    kit::requireSounds(hitSound, "hitSound");
}

void pipeCrushing::start() {
    // The first pipe comes after a random delay of up to 1.5 seconds, the later ones at one-second
    // intervals.
    invokeRepeating("createOne", random().range(0.0f, 1.5f), 1);
    // countHit is also a described field, so any value loaded into it is replaced before the text
    // is first shown.
    countHit = 0;
    countText->setText(std::to_string(countHit));
}

void pipeCrushing::createOne() {
    // Relies on the integer range leaving out its upper bound: with 3 pipes r is 0, 1 or 2.
    // onLoaded() has made sure that the list is not empty.
    const int r = random().range(0, static_cast<int>(pipes.size()));
    Object* p = instantiate(*pipes[static_cast<std::size_t>(r)]);
    p->transform().setLocalPosition(Vec3(0.53f, 19.5f, 26.38f));
}

void pipeCrushing::update() {
    // Reacts to the press itself and not to holding, so one tap crushes at most one pipe.
    if (!input().getMouseButtonDown(0)) return;
    const auto hit = Physics::pick(scene(), Vec2(input().mousePosition()), 100);
    if (!hit || !hit->object->compareTag("pipe")) return;
    Object& pipe = *hit->object;
    for (const auto& child : pipe.transform().children()) {
        if (auto* sphere = child->get<SphereCollider>()) sphere->setEnabled(true);
        if (auto* body = child->get<RigidBody>()) {
            body->setKinematic(false);
            body->setUseGravity(true);
        }
    }
    // Turned off so that the loosened pieces do not collide with the shell around them and later
    // taps pass through it.
    hit->collider->setEnabled(false);
    // The emptied shell stays where it was crushed rather than fall for ever
    // with no collider to meet the bin.
    if (auto* body = pipe.get<RigidBody>()) body->setKinematic(true);
    // Joins the gathered pipes before the sweep below, which leaves it alone because its pieces
    // are still its children.
    pipe.transform().setParent(&objP->transform(), true);
    kit::playRandom(hitSound, random());
    // Crushed pipes whose pieces have all gone are cleared here, one tap later.
    for (const auto& crushed : objP->transform().children())
        if (crushed->transform().childCount() == 0) destroy(crushed.get());
    // With its tag changed, the shell no longer passes the "pipe" test above and cannot be counted
    // twice.
    pipe.setTag("pipehit");
    ++countHit;
    countText->setText(std::to_string(countHit));
    kit::pulse(*this, ImpactStyle::Soft);
}

}  // namespace game
