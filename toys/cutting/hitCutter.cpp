/*
 * Frees a touched block piece, counts it in cutting::countObj and schedules its removal.
 */
#include "toys/cutting/hitCutter.hpp"

#include "engine/core/random.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "toys/cutting/cutting.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(hitCutter) { d.field("cutS", &hitCutter::cutS); }

void hitCutter::onLoaded() { kit::requireObject(cutS, "cutS"); }

void hitCutter::onTriggerEnter(Collider& other) {
    Object& piece = other.object();
    if (piece.tag() != "cut") return;
    // A falling body cannot keep a hollow mesh.
    if (auto* mesh = dynamic_cast<MeshCollider*>(&other)) mesh->setConvex(true);
    // Only a body already there is released; a piece without one is still counted and removed, but
    // is not made to fall.
    if (auto* body = piece.get<RigidBody>()) {
        body->setKinematic(false);
        body->setUseGravity(true);
    }
    cutting::countObj += 1;
    // The piece lives on for two seconds, so the new tag is what keeps a second touch from
    // counting it again.
    piece.setTag("cutobj");
    destroy(&piece, 2);
    log("working well" + piece.name());
    cutS->setPitch(random().range(1.0f, 1.5f));
    if (!cutS->isPlaying()) cutS->play();
    kit::pulse(*this, ImpactStyle::Soft);
}

}  // namespace game
