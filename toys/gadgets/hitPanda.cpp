/*
 * Turns an entry into the trigger into an animator flag, a cry and a signal in pandaScript, with
 * the object's name choosing the panda.
 */
#include "toys/gadgets/hitPanda.hpp"

#include "engine/anim/animator.hpp"
#include "engine/input/input.hpp"
#include "toys/gadgets/pandaScript.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(hitPanda) { d.field("panda", &hitPanda::panda).field("cryS", &hitPanda::cryS); }

void hitPanda::onLoaded() {
    const std::string& me = object().name();
    kit::require(me == "panda1" || me == "panda2", "panda",
                 "a panda's trigger is named \"panda1\" or \"panda2\", not \"" + me + "\"");
    // Must match the flags set in onTriggerEnter: pressIt for panda1, play2 for panda2.
    kit::requireAnimatorFlag(panda, "panda", me == "panda1" ? "pressIt" : "play2");
    kit::requireObject(cryS, "cryS");
}

// Whatever enters: only the handle reaches down this far.
void hitPanda::onTriggerEnter(Collider&) {
    if (object().name() == "panda1") {
        panda->get<Animator>()->setBool("pressIt", true);
        // Entering again in mid-cry lets the sound run on instead of restarting it.
        if (!cryS->isPlaying()) cryS->play();
        pandaScript::playS = true;
        kit::pulse(*this, ImpactStyle::Medium);
        log("1");
    } else if (object().name() == "panda2") {
        panda->get<Animator>()->setBool("play2", true);
        log("2");
        if (!cryS->isPlaying()) cryS->play();
        // The same flag that animComplete::doTrue raises when the platform arrives.
        pandaScript::playIt2 = true;
    }
}

void hitPanda::update() {
    if (input().getMouseButtonUp(0)) cryS->stop();
}

}  // namespace game
