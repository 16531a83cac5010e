#include "shell/promoBanner.hpp"

#include "engine/core/error.hpp"
#include "engine/services/links.hpp"
#include "engine/services/prefs.hpp"
#include "engine/ui/ui_image.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

void PromoBanner::onLoaded() {
    kit::requireNonEmpty(ads, "ads");
    for (std::size_t i = 0; i < ads.size(); ++i)
        if (!ads[i].valid()) throw LoadError::unplaced(kit::fieldPath("ads", i), "must name a picture");
    kit::require(adsUrl.size() >= ads.size(), "adsUrl",
                 "needs a link for every picture (" + std::to_string(ads.size()) + " pictures, " +
                     std::to_string(adsUrl.size()) + " links)");
    kit::require(object().get<UIImage>() != nullptr, "ads", "the banner's object needs an image to show them");
}

void PromoBanner::start() { changeads(); }

void PromoBanner::changeads() {
    const int count = static_cast<int>(ads.size());
    if (count == 0) return;
    // The stored place may be anything the preference file holds (the list
    // may have shrunk since, or the file been edited): whatever lies outside
    // the pictures starts the cycle over.
    const int n = prefs().getInt(counterKey());
    const int next = (n >= 0 && n < count - 1) ? n + 1 : 0;
    prefs().setInt(counterKey(), next);
    shown_ = next;
    if (UIImage* image = object().get<UIImage>()) image->setSprite(ads[shown_]);
}

void PromoBanner::clickAds() {
    if (shown_ < 0 || shown_ >= static_cast<int>(adsUrl.size())) return;
    links().open(adsUrl[shown_]);
}

}  // namespace game
