#pragma once
// A contact sound: whatever enters this object's trigger volume rings it from
// the start, cutting short a ring still under way.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class hitCol : public fb::Behaviour {
    FB_BEHAVIOUR(hitCol)
public:
    fb::Ref<fb::Sound> hitSound;
    void onTriggerEnter(fb::Collider& other) override;
};

}  // namespace game
