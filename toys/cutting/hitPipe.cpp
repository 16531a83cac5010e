/*
 * Filters trigger contacts by the tag "pipe", frees the piece and adds it to Activity1's static
 * count.
 */
#include "toys/cutting/hitPipe.hpp"

#include "engine/physics/collider.hpp"
#include "toys/cutting/Activity1.hpp"
#include "toys/cutting/loose_piece.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(hitPipe) { d.field("cuttingS", &hitPipe::cuttingS); }

void hitPipe::onLoaded() { kit::requireObject(cuttingS, "cuttingS"); }

void hitPipe::onTriggerEnter(Collider& other) {
    Object& piece = other.object();
    if (!piece.compareTag("pipe")) return;
    loosen(piece).addForce(Vec3(0, 0, -1.5f), ForceMode::Impulse);
    // Retagging makes the tag test above reject this piece from now on, so it cannot be counted
    // twice.
    piece.setTag("hitpipe");
    ++Activity1::countPipe;
    if (!cuttingS->isPlaying()) cuttingS->play();
    kit::pulse(*this, ImpactStyle::Soft);
}

}  // namespace game
