#pragma once
// The plants: a finger on a plant pulls it out — its stem, leaves and flower
// drop under gravity — and once nine are out the pots are planted anew.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class plantScripts : public fb::Behaviour {
    FB_BEHAVIOUR(plantScripts)
public:
    void update() override;

private:
    fb::Routine loadScene();
    void pull(fb::Object& plant);
    int countObj = 0;  // plants pulled in this visit
};

}  // namespace game
