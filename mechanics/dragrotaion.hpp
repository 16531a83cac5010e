#pragma once
// Swipe and tap detector: one finger down and up again is a swipe (right,
// left, up or down, by the larger of the two distances) when it travelled more
// than 15 % of the screen's height, else a tap. It only writes log lines.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class dragrotaion : public fb::Behaviour {
    FB_BEHAVIOUR(dragrotaion)
public:
    void start() override;
    void update() override;

private:
    fb::Vec3 fp{0};  // where the touch began, pixels
    fb::Vec3 lp{0};  // where it is now, pixels
    float dragDistance = 0;
};

}  // namespace game
