/*
 * Fetches one clip and adds a sound to its own object at start, then answers each collision with
 * that clip and a pulse.
 */
#include "toys/balls/Sphere.hpp"

#include "engine/app/engine.hpp"
#include "engine/audio/audio_module.hpp"
#include "engine/physics/collision.hpp"
#include "toys/kit/haptic_pulse.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(Sphere) { d.state("audioSource", &Sphere::audioSource); }

void Sphere::start() {
    AudioModule* audio = engine().module<AudioModule>();
    audioClip = audio ? audio->findClip("click") : nullptr;
    audioSource.reset(object().add<Sound>());
}

// A contact at speed 5 plays at volume 0.5; the pulse does not depend on speed.
void Sphere::onCollisionEnter(const Collision& c) {
    // Without the clip the one-shot plays nothing.
    if (audioSource) audioSource->playOneShot(audioClip, glm::length(c.relativeVelocity) / kFullSpeed);
    kit::pulse(*this, ImpactStyle::Soft);
}

}  // namespace game
