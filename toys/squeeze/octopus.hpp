#pragma once
// The reversible octopus. A press on its face morphs it inside out while its
// holder turns it over, and arms the other face half way through the turn; a
// press on the other face morphs it back and turns it back.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class octopus : public fb::Behaviour {
    FB_BEHAVIOUR(octopus)
public:
    fb::Ref<fb::Object> octopus1;  // "octopus": the morphing body; its parent is the holder that turns
    fb::Ref<fb::Object> octopus2;  // "octop2": the collider of the face shown after the turn
    fb::Ref<fb::Sound> squishS;

    void update() override;

protected:
    void onLoaded() override;

private:
    fb::Routine playBlend(fb::Ref<fb::Object> myobj);
    fb::Routine playBlend2(fb::Ref<fb::Object> myobj1);
};

}  // namespace game
