#pragma once
// Turns the held pointer into a push on whichever slime it touches, a little
// above the touched surface, and runs the squish of the object "objS" while a
// slime is under the finger.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class MeshDeformerInputnew : public fb::Behaviour {
    FB_BEHAVIOUR(MeshDeformerInputnew)
public:
    float force = 10;
    float forceOffset = 0.1f;

    void update() override;

private:
    void HandleInput();
};

}  // namespace game
