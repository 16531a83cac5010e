/*
 * Swaps this object for obj1 and, on the first of two ends, starts the tweens that lead to doTrue.
 * The shared pandaScript::count tells the ends apart.
 */
#include "toys/gadgets/animComplete.hpp"

#include "engine/tween/tween.hpp"
#include "toys/gadgets/pandaScript.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(animComplete) {
    d.field("obj1", &animComplete::obj1).field("handle", &animComplete::handle);
    d.field("moveObj", &animComplete::moveObj);
    d.method("completed", &animComplete::completed).method("doTrue", &animComplete::doTrue);
}

void animComplete::onLoaded() {
    kit::requireObject(obj1, "obj1");
    kit::requireObject(handle, "handle");
    kit::requireObject(moveObj, "moveObj");
}

void animComplete::completed() {
    // Zero marks the first end. That path leaves count at 1, so the next call comes in here and
    // sets 2.
    if (pandaScript::count != 0) {
        obj1->setActive(true);
        object().setActive(false);
        pandaScript::count = 2;
        return;
    }
    pandaScript::playIt = false;
    obj1->setActive(true);
    object().setActive(false);
    tweens().moveLocal(*handle, pandaScript::kRaised, 1).ease(Ease::Linear);
    // A 0.5 s wait and a 1 s move: playIt2 goes up about 1.5 s after this call.
    tweens().moveLocal(*moveObj, pandaScript::kSecondPanda, 1).ease(Ease::Linear).delay(0.5f)
        .onComplete(this, &animComplete::doTrue);
    pandaScript::count = 1;
}

void animComplete::doTrue() { pandaScript::playIt2 = true; }

}  // namespace game
