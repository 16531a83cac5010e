#include "toys/pop/pop_it.hpp"

#include "engine/core/error.hpp"
#include "engine/core/random.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/blend_shapes.hpp"
#include "engine/services/haptics.hpp"
#include "engine/tween/tween.hpp"
#include "shell/Home.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(pop_it) {
    d.state("count", &pop_it::count).state("rotate1", &pop_it::rotate1);
    d.field("baseObj", &pop_it::baseObj).field("back", &pop_it::back).field("front", &pop_it::front);
    d.field("popIt", &pop_it::popIt);
    d.method("enableBack", &pop_it::enableBack).method("enableFront", &pop_it::enableFront);
}

namespace {

void setPopWeight(Object& bubble, float weight) {
    if (auto* shapes = bubble.get<BlendShapes>()) shapes->setBlendShapeWeight(0, weight);
}

void arm(Object& bubble) {
    if (auto* c = bubble.get<BoxCollider>()) c->setEnabled(true);
}

}  // namespace

// The frame hook trusts the scene: a board with a side missing, unpaired
// bubbles or no pop sound is refused when the scene loads instead.
void pop_it::onLoaded() {
    if (!baseObj || !front || !back) throw LoadError("", "", "baseObj, front and back must all name objects");
    if (front->transform().childCount() != back->transform().childCount())
        throw LoadError("", "/back", "front and back must hold the same number of bubbles");
    if (popIt.empty()) throw LoadError("", "/popIt", "needs at least one pop sound");
    for (std::size_t i = 0; i < popIt.size(); ++i)
        if (!popIt[i]) throw LoadError("", "/popIt/" + std::to_string(i), "names no sound");
}

void pop_it::start() {
    count = 0;
    rotate1 = true;
}

void pop_it::update() {
    // Presses: every finger on the screen counts while the pointer is held,
    // so a finger sliding over the board pops each bubble it crosses.
    if (input().getMouseButton(0)) {
        const std::vector<Touch> touches = input().touches();
        for (int i = 0; i < input().touchCount(); ++i) {
            auto hit = Physics::pick(scene(), touches[static_cast<std::size_t>(i)].position, 1000);
            if (!hit) continue;
            // A popped bubble stays down until the board turns it away.
            hit->collider->setEnabled(false);
            ++count;
            startRoutine(playIt(Ref<Object>(hit->object)));
            const int r = random().range(0, static_cast<int>(popIt.size()));
            popIt[static_cast<std::size_t>(r)]->play();
            if (Home::isVibrate) haptics().impact(ImpactStyle::Light);
        }
    }

    // The turn: no bubble is armed while the board rests and turns, so
    // nothing pops during that second.
    if (count == kBubblesASide) {
        if (rotate1) {
            tweens().rotateLocal(*baseObj, Vec3(90, 0, 0), 0.5f).ease(Ease::Linear).delay(0.5f)
                .onComplete(this, &pop_it::enableBack);
        } else {
            tweens().rotateLocal(*baseObj, Vec3(90, 0, -180), 0.5f).ease(Ease::Linear).delay(0.5f)
                .onComplete(this, &pop_it::enableFront);
        }
        rotate1 = !rotate1;
        count = 0;
    }
}

// The bubble sinks in ten steps and overshoots a little past fully popped (109),
// where it stays until its side is turned away.
Routine pop_it::playIt(Ref<Object> myobj) {
    int i = 0;
    do {
        i += 10;
        if (myobj) setPopWeight(*myobj, static_cast<float>(i));
        co_await seconds(0.03);
        i += 1;
    } while (i < 100);
}

void pop_it::enableBack() {
    for (std::size_t i = 0; i < back->transform().childCount(); ++i) {
        arm(back->transform().child(i).object());
        setPopWeight(front->transform().child(i).object(), 0);
    }
}

void pop_it::enableFront() {
    for (std::size_t i = 0; i < front->transform().childCount(); ++i) {
        arm(front->transform().child(i).object());
        setPopWeight(back->transform().child(i).object(), 0);
    }
}

}  // namespace game
