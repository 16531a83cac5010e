#pragma once
// Chooses which slime is shown, and runs a squish of its own while the finger
// is held anywhere but on the on-screen controls.
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class slimeScript : public fb::Behaviour {
    FB_BEHAVIOUR(slimeScript)
public:
    fb::Ref<fb::Sound> slimeS;
    std::vector<fb::Ref<fb::Object>> slime;

    void update() override;
    // Shows slime[slimeVal] alone; an index outside the list changes nothing.
    void selectSlime(int slimeVal);

protected:
    void onLoaded() override;
};

}  // namespace game
