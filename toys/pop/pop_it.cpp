#include "toys/pop/pop_it.hpp"

#include "engine/scene/blend_shapes.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(pop_it) { describeBoard(d); }

namespace {
void setPopWeight(Object& bubble, float weight) {
    if (auto* shapes = bubble.get<BlendShapes>()) shapes->setBlendShapeWeight(0, weight);
}
}  // namespace

void pop_it::popIn(Object& bubble) { startRoutine(playIt(Ref<Object>(&bubble))); }

void pop_it::springBack(Object& bubble) { setPopWeight(bubble, 0); }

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

}  // namespace game
