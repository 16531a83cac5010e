#pragma once
// The xylophone: played like the piano, but each bar sounds its own note, and
// the mallets lying beside it (`base1`) give a little jolt toward the bars
// with every strike and slide back when the finger leaves the instrument.
#include "engine/behaviour/behaviour.hpp"
#include "engine/particles/particle_emitter.hpp"

namespace game {

class xylophone : public fb::Behaviour {
    FB_BEHAVIOUR(xylophone)
public:
    fb::Ref<fb::Object> base1;             // slid along its local X
    fb::Ref<fb::Object> myPart;            // the sparkle, moved to each touched point
    fb::Ref<fb::ParticleEmitter> myPart1;  // played at every strike

    void update() override;

    static constexpr float kDipY = 0.82f;
    static constexpr float kRestY = 0.903f;
    static constexpr float kBaseStruckX = -0.06f;
    static constexpr float kBaseFreeX = 0.15f;

protected:
    void onLoaded() override;

private:
    void strike(fb::Object& bar, const fb::Vec3& point);
    void slideBase(float x);
};

}  // namespace game
