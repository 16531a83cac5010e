#pragma once
// A panda's trigger: the handle coming down into it squashes that panda and
// makes it cry; letting go anywhere hushes it. The trigger's own name says
// which panda it is ("panda1" or "panda2").
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class hitPanda : public fb::Behaviour {
    FB_BEHAVIOUR(hitPanda)
public:
    fb::Ref<fb::Object> panda;  // whose animator this trigger drives
    fb::Ref<fb::Sound> cryS;

    void onLoaded() override;
    void onTriggerEnter(fb::Collider& other) override;
    void update() override;
};

}  // namespace game
