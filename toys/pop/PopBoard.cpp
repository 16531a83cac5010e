#include "toys/pop/PopBoard.hpp"

#include "engine/core/error.hpp"
#include "engine/core/random.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/tween/tween.hpp"
#include "shell/Home.hpp"

namespace game {

using namespace fb;

// The frame hook trusts the scene: a board with a side missing, unpaired
// bubbles or no pop sound is refused when the scene loads instead.
void PopBoard::onLoaded() {
    if (!baseObj || !front || !back) throw LoadError("", "", "baseObj, front and back must all name objects");
    if (front->transform().childCount() != back->transform().childCount())
        throw LoadError("", "/back", "front and back must hold the same number of bubbles");
    if (popIt.empty()) throw LoadError("", "/popIt", "needs at least one pop sound");
    for (std::size_t i = 0; i < popIt.size(); ++i)
        if (!popIt[i]) throw LoadError("", "/popIt/" + std::to_string(i), "names no sound");
}

void PopBoard::start() {
    count = 0;
    rotate1 = true;
}

void PopBoard::update() {
    // Presses: every finger on the screen counts while the pointer is held,
    // so a finger sliding over the board pops each bubble it crosses.
    if (input().getMouseButton(0)) {
        const std::vector<Touch> touches = input().touches();
        for (int i = 0; i < input().touchCount(); ++i) {
            auto hit = Physics::pick(scene(), touches[static_cast<std::size_t>(i)].position, 1000);
            if (!hit) continue;
            popIn(*hit->object);
            // A popped bubble stays down until the board turns it away.
            hit->collider->setEnabled(false);
            ++count;
            const int r = random().range(0, static_cast<int>(popIt.size()));
            popIt[static_cast<std::size_t>(r)]->play();
            if (Home::isVibrate) haptics().impact(pulse_);
        }
    }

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
