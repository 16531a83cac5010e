#pragma once
// A trigger volume on the piece's track. Entering "box1" (or any volume not
// named "box2") squeezes the piece with a pop; leaving "box1" lets it go, with
// a second pop 0.3 s later; entering "box2" unsqueezes it and hands it over to
// gravity. Only pieces (an animator with the "playIt" flag) are acted on.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class hitCol1 : public fb::Behaviour {
    FB_BEHAVIOUR(hitCol1)
public:
    fb::Ref<fb::Sound> popUp;
    fb::Ref<fb::Sound> popUp2;

    void onTriggerEnter(fb::Collider& other) override;
    void onTriggerExit(fb::Collider& other) override;

protected:
    void onLoaded() override;

private:
    fb::Routine playS();
};

}  // namespace game
