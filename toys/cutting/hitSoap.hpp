#pragma once
// The soap knife's edge: every soap piece it meets drops out of the bar with a
// push downward, a soft cutting sound and a light pulse, and counts once.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class hitSoap : public fb::Behaviour {
    FB_BEHAVIOUR(hitSoap)
public:
    fb::Ref<fb::Sound> soap;  // the cutting noise

    void onTriggerEnter(fb::Collider& other) override;

protected:
    void onLoaded() override;
};

}  // namespace game
