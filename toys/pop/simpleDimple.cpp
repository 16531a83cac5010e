#include "toys/pop/simpleDimple.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/error.hpp"
#include "engine/core/random.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/services/haptics.hpp"
#include "engine/tween/tween.hpp"
#include "shell/Home.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(simpleDimple) {
    d.state("count", &simpleDimple::count).state("rotate1", &simpleDimple::rotate1);
    d.field("baseObj", &simpleDimple::baseObj).field("back", &simpleDimple::back).field("front", &simpleDimple::front);
    d.field("popIt", &simpleDimple::popIt);
    d.method("enableBack", &simpleDimple::enableBack).method("enableFront", &simpleDimple::enableFront);
}

namespace {

void setPressed(Object& bubble, bool pressed) {
    if (auto* a = bubble.get<Animator>()) a->setBool("playIt", pressed);
}

void arm(Object& bubble) {
    if (auto* c = bubble.get<BoxCollider>()) c->setEnabled(true);
}

}  // namespace

// The frame hook trusts the scene: a board with a side missing, unpaired
// bubbles or no pop sound is refused when the scene loads instead.
void simpleDimple::onLoaded() {
    if (!baseObj || !front || !back) throw LoadError("", "", "baseObj, front and back must all name objects");
    if (front->transform().childCount() != back->transform().childCount())
        throw LoadError("", "/back", "front and back must hold the same number of bubbles");
    if (popIt.empty()) throw LoadError("", "/popIt", "needs at least one pop sound");
    for (std::size_t i = 0; i < popIt.size(); ++i)
        if (!popIt[i]) throw LoadError("", "/popIt/" + std::to_string(i), "names no sound");
}

void simpleDimple::start() {
    count = 0;
    rotate1 = true;
}

void simpleDimple::update() {
    if (input().getMouseButton(0)) {
        const std::vector<Touch> touches = input().touches();
        for (int i = 0; i < input().touchCount(); ++i) {
            auto hit = Physics::pick(scene(), touches[static_cast<std::size_t>(i)].position, 1000);
            if (!hit) continue;
            setPressed(*hit->object, true);
            hit->collider->setEnabled(false);
            ++count;
            const int r = random().range(0, static_cast<int>(popIt.size()));
            popIt[static_cast<std::size_t>(r)]->play();
            if (Home::isVibrate) haptics().impact(ImpactStyle::Soft);
        }
    }

    if (count == kBubblesASide) {
        if (rotate1) {
            tweens().rotateLocal(*baseObj, Vec3(90, 0, 0), 0.5f).ease(Ease::Linear).delay(0.5f)
                .onComplete(this, &simpleDimple::enableBack);
        } else {
            tweens().rotateLocal(*baseObj, Vec3(90, 0, -180), 0.5f).ease(Ease::Linear).delay(0.5f)
                .onComplete(this, &simpleDimple::enableFront);
        }
        rotate1 = !rotate1;
        count = 0;
    }
}

// A turn caught by the disable stays where it is: nothing resumes it, so the
// next side is never armed.
void simpleDimple::onDisable() {
    if (baseObj) tweens().pause(*baseObj);
}

void simpleDimple::enableBack() {
    for (std::size_t i = 0; i < back->transform().childCount(); ++i) {
        arm(back->transform().child(i).object());
        setPressed(front->transform().child(i).object(), false);
    }
}

void simpleDimple::enableFront() {
    for (std::size_t i = 0; i < front->transform().childCount(); ++i) {
        arm(front->transform().child(i).object());
        setPressed(back->transform().child(i).object(), false);
    }
}

}  // namespace game
