#pragma once
// The pipe knife's edge: the pipe end it meets flies off, and the pipe it was
// cut from goes to the tray.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class hitPipe2 : public fb::Behaviour {
    FB_BEHAVIOUR(hitPipe2)
public:
    fb::Ref<fb::Sound> cuttingS;  // the cutting noise
    fb::Ref<fb::Object> box;      // the tray

    void onTriggerEnter(fb::Collider& other) override;

protected:
    void onLoaded() override;
};

}  // namespace game
