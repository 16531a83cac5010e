#include "toys/pop/PopBoard.hpp"

#include "engine/core/error.hpp"
#include "engine/core/random.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/tween/tween.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"
#include "toys/kit/random_sound.hpp"
#include "toys/kit/touch_hits.hpp"

namespace game {

using namespace fb;

// The frame hook trusts the scene: a board with a side missing, unpaired
// bubbles or no pop sound is refused when the scene loads instead.
void PopBoard::onLoaded() {
    kit::requireObject(baseObj, "baseObj");
    kit::requireObject(front, "front");
    kit::requireObject(back, "back");
    if (front->transform().childCount() != back->transform().childCount())
        throw LoadError::unplaced("/back", "front and back must hold the same number of bubbles");
    kit::requireSounds(popIt, "popIt");
}

void PopBoard::start() {
    count = 0;
    rotate1 = true;
}

void PopBoard::update() {
    // Presses: every finger on the screen counts while the pointer is held,
    // so a finger sliding over the board pops each bubble it crosses.
    kit::forEachTouchHit(*this, 1000, [this](const RaycastHit& hit, const Touch&) {
        popIn(*hit.object);
        // A popped bubble stays down until the board turns it away.
        hit.collider->setEnabled(false);
        ++count;
        kit::playRandom(popIt, random());
        kit::pulse(*this, pulse_);
    });

    // The turn: no bubble is armed while the board rests and turns, so
    // nothing pops during that second.
    if (count == bubblesASide_) {
        if (rotate1) {
            tweens().rotateLocal(*baseObj, Vec3(90, 0, 0), 0.5f).ease(Ease::Linear).delay(0.5f)
                .onComplete(this, &PopBoard::enableBack);
        } else {
            tweens().rotateLocal(*baseObj, Vec3(90, 0, -180), 0.5f).ease(Ease::Linear).delay(0.5f)
                .onComplete(this, &PopBoard::enableFront);
        }
        rotate1 = !rotate1;
        count = 0;
    }
}

namespace {
void arm(Object& bubble) {
    if (auto* c = bubble.get<BoxCollider>()) c->setEnabled(true);
}
}  // namespace

void PopBoard::enableBack() {
    for (std::size_t i = 0; i < back->transform().childCount(); ++i) {
        arm(back->transform().child(i).object());
        springBack(front->transform().child(i).object());
    }
}

void PopBoard::enableFront() {
    for (std::size_t i = 0; i < front->transform().childCount(); ++i) {
        arm(front->transform().child(i).object());
        springBack(back->transform().child(i).object());
    }
}

}  // namespace game
