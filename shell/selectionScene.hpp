#pragma once
// The activity menu: slides its button panel in on the very first visit,
// starts a visit to an activity through the loading overlay, and removes the
// banner advert on request. Removing adverts is paid for, so it lasts: at
// every start after it the banner is removed again and the button stays hidden.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class selectionScene : public fb::Behaviour {
    FB_BEHAVIOUR(selectionScene)
public:
    fb::Ref<fb::Object> container;  // the panel of activity buttons
    float contPos = 0;              // local Y where the panel comes to rest
    fb::Ref<fb::Object> removeAdsButton;  // hidden once adverts are removed (optional)

    void start() override;
    void select_Scene(std::string sceneName);
    void removeAds();

private:
    void hideAdverts();
};

}  // namespace game
