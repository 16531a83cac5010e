#pragma once
// The piano: while the finger is held every key it meets sounds once (a note
// of the pool, picked at random), dips with a bounce and comes back up, with
// a sparkle where the finger touched; sliding across the keys plays each one
// it crosses. The press buttons beside the keys sink when tapped, play their
// sound, and after a moment rise slowly again.
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/particles/particle_emitter.hpp"

namespace game {

class piano : public fb::Behaviour {
    FB_BEHAVIOUR(piano)
public:
    fb::Ref<fb::Object> myPart;                // the sparkle, moved to each touched point
    fb::Ref<fb::ParticleEmitter> myPart1;      // played at every strike
    std::vector<fb::Ref<fb::Sound>> pianoS;    // the note pool

    void update() override;

    // Depth of a key's dip in its own parent's frame, and where it settles after.
    static constexpr float kDipY = 0.178f;
    static constexpr float kRestY = -0.007f;
    static constexpr int kPressedWeight = 90;

protected:
    void onLoaded() override;

private:
    fb::Routine setBlend(fb::Ref<fb::Object> myobj);
    void pressButton(fb::Object& button);
    void strike(fb::Object& key, const fb::Vec3& point);
};

}  // namespace game
