/*
 * Frees a piece on its first trigger contact and adds it to activity4's static count; the new tag
 * makes later contacts return early.
 */
#include "toys/cutting/hitBlade.hpp"

#include "engine/physics/collider.hpp"
#include "toys/cutting/activity4.hpp"
#include "toys/cutting/loose_piece.hpp"
#include "toys/kit/haptic_pulse.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(hitBlade) {}

void hitBlade::onTriggerEnter(Collider& other) {
    Object& piece = other.object();
    if (!piece.compareTag("piece")) return;
    loosen(piece);
    piece.setTag("hitpiece");
    ++activity4::countPiece;
    kit::pulse(*this, ImpactStyle::Medium);
}

}  // namespace game
