/*
 * Cuts the pipe end on contact and reports it through cutting2::countPipe, which cutting2::update
 * polls: the first cut makes it 1, cutting2 then sets 2, and the second cut makes it 3.
 */
#include "toys/cutting/hitPipe2.hpp"

#include "engine/physics/collider.hpp"
#include "toys/cutting/cutting2.hpp"
#include "toys/cutting/loose_piece.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(hitPipe2) { d.field("cuttingS", &hitPipe2::cuttingS).field("box", &hitPipe2::box); }

void hitPipe2::onLoaded() {
    kit::requireObject(cuttingS, "cuttingS");
    kit::requireObject(box, "box");
}

void hitPipe2::onTriggerEnter(Collider& other) {
    Object& end = other.object();
    if (!end.compareTag("pipe")) return;
    loosen(end).addForce(Vec3(0, 0, -7.5f), ForceMode::Impulse);
    // Without the new tag a further touch could raise the count past the values cutting2 waits
    // for.
    end.setTag("hitpipe");
    // An end with no pipe above it has nothing to hand over.
    if (Transform* pipe = end.transform().parent()) pipe->setParent(&box->transform(), true);
    if (!cuttingS->isPlaying()) cuttingS->play();
    kit::pulse(*this, ImpactStyle::Soft);
    ++cutting2::countPipe;
}

}  // namespace game
