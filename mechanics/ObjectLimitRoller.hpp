#pragma once
// Keeps its object's local rotation inside bounds of Euler angles, one pair
// per axis, in degrees. The angles are read as the scene graph reports them,
// from 0 to 360, so a bound below 0 never acts and a turn just below zero
// reads as nearly 360.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class ObjectLimitRoller : public fb::Behaviour {
    FB_BEHAVIOUR(ObjectLimitRoller)
public:
    float minX = 0, maxX = 1;
    float minY = 0, maxY = 1;
    float minZ = 0, maxZ = 1;
    void update() override;
};

}  // namespace game
