/*
 * Runs two loops side by side from start: an endless scale tween and a routine that waits one beat
 * before each turn, the first included.
 */
#include "shell/demoPulse.hpp"

#include "engine/tween/tween.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(demoPulse) {
    d.field("beat", &demoPulse::beat).field("turnS", &demoPulse::turnS).state("turns", &demoPulse::turns);
    d.method("turn", &demoPulse::turn);
}

void demoPulse::start() {
    // Half a beat out and half a beat back make one breath per beat.
    tweens().scale(object(), 1.15f, beat / 2).ease(Ease::InOutSine).loops(-1, LoopType::Yoyo);
    startRoutine(turn());
}

Routine demoPulse::turn() {
    while (true) {
        co_await seconds(beat);
        ++turns;
        // The turn takes 0.4 of a beat, so it is over before the next adds its 90 degrees.
        tweens().rotateLocal(object(), {0, 90, 0}, beat * 0.4f, RotateMode::AddEuler).ease(Ease::OutBack);
        log("quarter turn " + std::to_string(turns));
        if (turnS) turnS->play();
    }
}

}  // namespace game
