#pragma once
// One live particle of an emitter. Behaviours may read and change these
// freely (a behaviour may pull them all towards a finger); a particle whose
// remaining lifetime drops to 0 or below dies in the next simulation step.
#include "engine/core/math.hpp"

namespace fb {

struct Particle {
    Vec3 position{0};  // in the emitter's simulation space (see ParticleEmitter)
    Vec3 velocity{0};  // units per second, in the same space
    Color colour;      // as emitted; the colour over lifetime multiplies it when drawn
    float size = 1;    // diameter in world units
    float remainingLifetime = 0;
    float startLifetime = 0;

    // 0 at birth, 1 at the end of its life.
    float age01() const {
        return startLifetime > 0 ? 1.0f - glm::clamp(remainingLifetime / startLifetime, 0.0f, 1.0f) : 1.0f;
    }
};

}  // namespace fb
