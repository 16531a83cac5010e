/*
 * Plays the scene's chosen sound on trigger entry; with none set, contact is silent.
 */
#include "mechanics/hitCol.hpp"

namespace game {

FB_DESCRIBE(hitCol) { d.field("hitSound", &hitCol::hitSound); }

void hitCol::onTriggerEnter(fb::Collider&) {
    if (hitSound) hitSound->play();
}

}  // namespace game
