#pragma once
// The block cutter's blade: every piece of the block it touches drops out,
// is counted, and goes two seconds later.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class hitCutter : public fb::Behaviour {
    FB_BEHAVIOUR(hitCutter)
public:
    fb::Ref<fb::Sound> cutS;  // the cutting noise, at a pitch of its own each time

    void onTriggerEnter(fb::Collider& other) override;

protected:
    void onLoaded() override;
};

}  // namespace game
