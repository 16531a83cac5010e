#pragma once
// The plasma globe: touching the screen lights the glow, starts the hum and the
// plasma, and while the finger stays down every live spark is drawn to one
// point near the finger, never further than 2 from the globe's centre.
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/particles/particle_emitter.hpp"

namespace game {

class GlobeSceneHandler : public fb::Behaviour {
    FB_BEHAVIOUR(GlobeSceneHandler)
public:
    fb::Ref<fb::ParticleEmitter> pfx;  // the plasma; when empty, the emitter on this object
    std::vector<fb::Particle> arrFx;   // work buffer, sized to the emitter's maximum once
    fb::Ref<fb::Sound> currentSound;   // the globe's hum
    fb::Ref<fb::Object> glow;          // the glow, faded in and out

    void onLoaded() override;
    void update() override;

private:
    void PlaySound();
    void PauseSound();
    // Gathers every live spark at MousePos, clamped to length 2.
    void gather();

    fb::Vec3 MousePos{0};
    fb::Vec3 offset{0};
    fb::Vec3 screenPoint{0};  // taken at each press; only its depth is used
};

}  // namespace game
