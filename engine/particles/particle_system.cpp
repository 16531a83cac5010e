/*
 * Keeps the list of attached emitters and steps the active ones. Removal only blanks an entry, and
 * animate closes the gaps after its loop, so indices hold while it runs.
 */
#include "engine/particles/particle_system.hpp"

#include <algorithm>

#include "engine/anim/animation_system.hpp"
#include "engine/particles/particle_emitter.hpp"

namespace fb {

// Systems run in the order they were made; making the animators' first puts them ahead.
ParticleSystem::ParticleSystem(Scene& scene) { scene.system<AnimationSystem>(); }

void ParticleSystem::add(ParticleEmitter* e) { emitters_.push_back(e); }

void ParticleSystem::remove(ParticleEmitter* e) {
    // Blanks the first match only, so an emitter must be added once.
    auto it = std::find(emitters_.begin(), emitters_.end(), e);
    if (it == emitters_.end()) return;
    *it = nullptr;
    compact_ = true;
}

void ParticleSystem::animate(float dt) {
    for (std::size_t i = 0; i < emitters_.size(); ++i)
        if (ParticleEmitter* e = emitters_[i]; e && e->isActiveAndEnabled()) e->simulate(dt);
    if (compact_) {
        emitters_.erase(std::remove(emitters_.begin(), emitters_.end(), nullptr), emitters_.end());
        compact_ = false;
    }
}

}  // namespace fb
