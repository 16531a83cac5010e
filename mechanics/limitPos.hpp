#pragma once
// Keeps its object's local position inside a box, one pair of bounds per axis
// (the unit cube unless the scene says otherwise).
#include "engine/behaviour/behaviour.hpp"

namespace game {

class limitPos : public fb::Behaviour {
    FB_BEHAVIOUR(limitPos)
public:
    float minX = 0, maxX = 1;
    float minY = 0, maxY = 1;
    float minZ = 0, maxZ = 1;
    void update() override;
};

}  // namespace game
