#pragma once
// Simulates a scene's particle emitters once a frame, in the animation slot
// after the tweens. It makes sure the scene's animators run before it in that
// slot, so a burst that an animation event plays shows in the same frame.
#include <vector>

#include "engine/scene/scene.hpp"

namespace fb {

class ParticleEmitter;

class ParticleSystem : public SceneSystem {
public:
    explicit ParticleSystem(Scene& scene);

    void add(ParticleEmitter* e);
    void remove(ParticleEmitter* e);
    const std::vector<ParticleEmitter*>& emitters() const { return emitters_; }  // may hold nulls briefly

    void animate(float dt) override;

private:
    std::vector<ParticleEmitter*> emitters_;
    bool compact_ = false;
};

}  // namespace fb
