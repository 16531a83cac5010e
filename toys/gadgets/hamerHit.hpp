#pragma once
// A hammer target: when the hammer's head comes down into it, the target
// plays its squash, the hammer bounces up and back to rest, and a knock sounds.
// It cannot be hit again until its animation has put it back.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class hamerHit : public fb::Behaviour {
    FB_BEHAVIOUR(hamerHit)
public:
    fb::Vec3 objPos{0};  // the hammer's bounce after a hit on this target (local)
    fb::Vec3 oldPos{0};  // where the hammer comes to rest after that (local)
    fb::Ref<fb::Sound> hammerS;

    void onLoaded() override;
    void onTriggerEnter(fb::Collider& other) override;
};

}  // namespace game
