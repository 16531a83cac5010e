/*
 * Moves the press handle with tweens and keeps the toy's phase in statics. A release goes through
 * stopIt, which clears the animator flag of whichever panda is in play, raises the handle and may
 * play the laugh. The update hook polls count and, at 2, starts the routine that reloads the
 * active scene, after which the start hook sets the statics afresh.
 */
#include "toys/gadgets/pandaScript.hpp"

#include "engine/anim/animator.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/tween/tween.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

bool pandaScript::playIt = false;
bool pandaScript::playIt2 = false;
bool pandaScript::playS = false;
int pandaScript::count = 0;

FB_DESCRIBE(pandaScript) {
    d.field("panda", &pandaScript::panda).field("handle", &pandaScript::handle);
    d.field("moveObj", &pandaScript::moveObj).field("panda2", &pandaScript::panda2);
    d.classStatic("playIt", &pandaScript::playIt).classStatic("playIt2", &pandaScript::playIt2);
    d.classStatic("playS", &pandaScript::playS).classStatic("count", &pandaScript::count);
    d.field("laughS", &pandaScript::laughS);
    d.method("pressIt", &pandaScript::pressIt).method("stopIt", &pandaScript::stopIt);
    d.method("loadScene", &pandaScript::loadScene);
}

void pandaScript::onLoaded() {
    kit::requireAnimatorFlag(panda, "panda", "pressIt");
    kit::requireAnimatorFlag(panda2, "panda2", "play2");
    kit::requireObject(handle, "handle");
    kit::requireObject(moveObj, "moveObj");
    kit::requireObject(laughS, "laughS");
}

void pandaScript::start() {
    panda->get<Animator>()->setBool("pressIt", false);
    playIt = true;
    playIt2 = false;
    // The platform waits 0.2 s, then takes 1 s to reach the first stop.
    tweens().moveLocal(*moveObj, kFirstPanda, 1).ease(Ease::Linear).delay(0.2f);
    count = 0;
    playS = false;
}

// Earlier presses' tweens are not cancelled: the latest one wins.
void pandaScript::pressIt() { tweens().moveLocal(*handle, kPressed, 1.8f).ease(Ease::Linear); }

// The handle's tweens are ended rather than paused: a paused tween is never
// resumed, and each release would leave one more behind.
void pandaScript::raiseHandle() {
    // Must come before the new tween: a press lasts 1.8 s and the rise 0.2 s, so a press still
    // running would pull the handle down again.
    tweens().kill(*handle);
    tweens().moveLocal(*handle, kRaised, 0.2f).ease(Ease::Linear);
}

// With neither flag set, a release does nothing. The second panda laughs only while count is 0 or
// 1, so it is silent once the restart is due.
void pandaScript::stopIt() {
    if (playIt) {
        panda->get<Animator>()->setBool("pressIt", false);
        raiseHandle();
        if (playS) laughS->play();
    }
    if (playIt2) {
        panda2->get<Animator>()->setBool("play2", false);
        raiseHandle();
        if (count <= 1) laughS->play();
    }
}

void pandaScript::update() {
    if (count == 2) {
        // Moving count on to 3 makes this run once; otherwise every frame of the one-second wait
        // would start another reload.
        startRoutine(loadScene());
        count = 3;
    }
}

Routine pandaScript::loadScene() {
    co_await seconds(1);
    sceneLoader().loadScene(sceneLoader().activeSceneIndex());
}

}  // namespace game
