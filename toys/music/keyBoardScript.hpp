#pragma once
// The toy keyboard whose keys pop off: a touched key is handed to physics,
// kicked up with a spin, clicks, and tumbles away for good. Restarting the
// activity brings the keys back.
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class keyBoardScript : public fb::Behaviour {
    FB_BEHAVIOUR(keyBoardScript)
public:
    std::vector<fb::Ref<fb::Sound>> btnS;  // one of them sounds as a key flies

    void update() override;

    static constexpr fb::Vec3 kKick{0, 10, 0};   // impulse along world up
    static constexpr fb::Vec3 kSpin{0, 0, 20};   // impulse torque about world forward

protected:
    void onLoaded() override;
};

}  // namespace game
