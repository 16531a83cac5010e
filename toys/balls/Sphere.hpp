#pragma once
// A ball that clicks whenever it meets something, louder the harder it hits,
// with a soft pulse.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class Sphere : public fb::Behaviour {
    FB_BEHAVIOUR(Sphere)
public:
    void start() override;
    void onCollisionEnter(const fb::Collision& collision) override;

    // The contact speed that plays the click at full volume.
    static constexpr float kFullSpeed = 10;

private:
    const fb::AudioClip* audioClip = nullptr;  // the clip "click", when there is one
    fb::Ref<fb::Sound> audioSource;
};

}  // namespace game
