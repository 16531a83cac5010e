#pragma once
// The squeeze capsule: a tap on its upper part pushes it down and lets it
// spring back up while the lower part bulges and settles.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class capsuleActivity : public fb::Behaviour {
    FB_BEHAVIOUR(capsuleActivity)
public:
    fb::Ref<fb::Object> lowerObj;  // bulges along its X scale
    fb::Ref<fb::Sound> hitS;

    void update() override;

protected:
    void onLoaded() override;
};

}  // namespace game
