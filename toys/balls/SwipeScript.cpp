/*
 * Follows touch 0 from frame to frame, keeping where and when it began in fields, and turns the
 * finished swipe into one push on the object's body. Loading fails without that body, and start
 * takes hold of it before update can use it.
 */
#include "toys/balls/SwipeScript.hpp"

#include <algorithm>

#include "engine/audio/sound.hpp"
#include "engine/input/input.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(SwipeScript) {
    d.state("startPos", &SwipeScript::startPos)
        .state("endPos", &SwipeScript::endPos)
        .state("direction", &SwipeScript::direction)
        .state("touchTimeStart", &SwipeScript::touchTimeStart)
        .state("touchTimeFinish", &SwipeScript::touchTimeFinish)
        .state("timeInterval", &SwipeScript::timeInterval)
        .field("throwForceInXandY", &SwipeScript::throwForceInXandY)
        .field("throwForceInZ", &SwipeScript::throwForceInZ)
        .state("rb", &SwipeScript::rb);
}

void SwipeScript::onLoaded() {
    kit::require(object().get<RigidBody>() != nullptr, "rb", "the thrown object needs a rigid body of its own");
}

void SwipeScript::start() {
    rb.reset(object().get<RigidBody>());
    sawBegin = false;
}

void SwipeScript::update() {
    const Input& in = input();
    if (in.touchCount() == 0 || !rb) return;
    const Touch& t = in.getTouch(0);
    if (t.phase == TouchPhase::Began) {
        touchTimeStart = static_cast<float>(time());
        startPos = t.position;
        sawBegin = true;
    }
    if (t.phase == TouchPhase::Ended) {
        if (!sawBegin) return;
        sawBegin = false;
        touchTimeFinish = static_cast<float>(time());
        timeInterval = touchTimeFinish - touchTimeStart;
        endPos = t.position;
        // Points from the end back to the start, so the force below negates it: a swipe from (100,
        // 200) to (150, 600) gives (-50, -400) and pushes by +50 and +400 times throwForceInXandY.
        direction = startPos - endPos;
        if (endPos.y > startPos.y) {
            // Forces do not move a kinematic body, so the ball is released before the push.
            rb->setKinematic(false);
            // A touch ends at least a frame after it began; the floor only
            // keeps a paused clock from dividing by zero.
            const float interval = std::max(timeInterval, 1e-3f);
            // With throwForceInZ at 50, a swipe of 0.25 s pushes forward with 200 and one of 0.5 s
            // with 100.
            rb->addForce(Vec3(-throwForceInXandY * direction.x, -throwForceInXandY * direction.y,
                              throwForceInZ / interval),
                         ForceMode::Force);
            if (auto* s = object().get<Sound>()) s->play();
        }
    }
}

}  // namespace game
