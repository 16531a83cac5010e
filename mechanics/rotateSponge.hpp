#pragma once
// A sponge that turns about the vertical as it is pushed sideways: while the
// pointer is held, its heading is its world x times rotateVal degrees.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class rotateSponge : public fb::Behaviour {
    FB_BEHAVIOUR(rotateSponge)
public:
    float rotateVal = 0;  // degrees per scene unit of world x
    void update() override;
};

}  // namespace game
