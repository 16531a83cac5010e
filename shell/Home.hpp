#pragma once
// The home bar that every activity carries: back to the menu, replay, and the
// vibration switch that every toy consults before a haptic pulse.
#include <vector>

#include "engine/behaviour/behaviour.hpp"
#include "engine/ui/sprite.hpp"

namespace game {

class Home : public fb::Behaviour {
    FB_BEHAVIOUR(Home)
public:
    fb::Ref<fb::Object> vibrate;         // the vibration button, with the image that shows the switch
    std::vector<fb::Sprite> vibrateSp;   // 0: vibration off, 1: on

    // The vibration switch. It lives for the process, is never stored, and
    // every home bar switches it on again when it starts.
    static bool isVibrate;

    void start() override;
    void goHome(std::string sceneName);
    void goReplay();
    void clickVibrate();
    void clickSetting();
};

}  // namespace game
