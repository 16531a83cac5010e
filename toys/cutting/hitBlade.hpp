#pragma once
// A rotary blade's edge: every piece of the pipe it meets falls out, once, with
// a firm pulse.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class hitBlade : public fb::Behaviour {
    FB_BEHAVIOUR(hitBlade)
public:
    void onTriggerEnter(fb::Collider& other) override;
};

}  // namespace game
