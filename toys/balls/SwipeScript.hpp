#pragma once
// A ball thrown by an upward swipe anywhere on the screen: how far the finger
// went sideways and up pushes it sideways and up, how quickly the swipe was
// made pushes it forward. A level or downward swipe throws nothing; every
// upward swipe throws again, even while the ball flies.
#include "engine/behaviour/behaviour.hpp"
#include "engine/physics/rigid_body.hpp"

namespace game {

class SwipeScript : public fb::Behaviour {
    FB_BEHAVIOUR(SwipeScript)
public:
    void start() override;
    void update() override;

protected:
    void onLoaded() override;

private:
    fb::Vec2 startPos{0};  // where the current touch began (pixels)
    fb::Vec2 endPos{0};    // where it ended
    fb::Vec2 direction{0};  // startPos - endPos
    float touchTimeStart = 0, touchTimeFinish = 0, timeInterval = 0;
    float throwForceInXandY = 0;  // force per pixel of swipe, sideways and up
    float throwForceInZ = 0;      // forward force times the swipe's duration
    fb::Ref<fb::RigidBody> rb;
    // A ball put in place while a finger was already down never saw that
    // touch begin; its end must not throw from a start that was never set.
    bool sawBegin = false;
};

}  // namespace game
