#pragma once
// The press blade's edge: every pipe piece it meets is knocked loose, backwards
// off the rack, and counts once.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class hitPipe : public fb::Behaviour {
    FB_BEHAVIOUR(hitPipe)
public:
    fb::Ref<fb::Sound> cuttingS;  // the cutting noise

    void onTriggerEnter(fb::Collider& other) override;

protected:
    void onLoaded() override;
};

}  // namespace game
