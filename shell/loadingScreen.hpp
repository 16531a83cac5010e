#pragma once
// The loading overlay: counts a progress value up frame by frame, pauses once
// for an interstitial advert, then loads the chosen activity asynchronously.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class loadingScreen : public fb::Behaviour {
    FB_BEHAVIOUR(loadingScreen)
public:
    void start() override;
    void update() override;

private:
    fb::Routine loadAd();
    float loadTime = 0;  // progress; the load is asked for once it reaches 1
    bool startLoading = false;
};

}  // namespace game
