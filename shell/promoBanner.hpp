#pragma once
// A promotion banner for our own toys: each start shows the next picture of
// its cycle, and a tap opens the page that belongs to the picture on screen.
// adsLink and adsLink2 are two of these that keep their place in the cycle
// under keys of their own, so two banners on one screen rotate independently.
#include <string>
#include <vector>

#include "engine/behaviour/behaviour.hpp"
#include "engine/ui/sprite.hpp"

namespace game {

class PromoBanner : public fb::Behaviour {
public:
    std::vector<fb::Sprite> ads;        // the pictures, in cycle order
    std::vector<std::string> adsUrl;    // the page of each picture, index for index

    void onLoaded() override;
    void start() override;
    // Advances the cycle by one picture, stores the place and shows that picture.
    void changeads();
    // Opens the page of the picture on screen (through the links service, which refuses all but http and https).
    void clickAds();

    // The picture on screen.
    int shown() const { return shown_; }

protected:
    // The preference key that holds this banner's place in its cycle.
    virtual const char* counterKey() const = 0;
    int shown_ = 0;

    template <class C>
    static void describeBanner(fb::Describer<C>& d) {
        d.field("ads", &PromoBanner::ads).field("adsUrl", &PromoBanner::adsUrl).state("shown", &PromoBanner::shown_);
        d.method("changeads", &PromoBanner::changeads).method("clickAds", &PromoBanner::clickAds);
    }
};

}  // namespace game
