#include "shell/loadingScreen.hpp"

#include "engine/io/scene_loader.hpp"
#include "engine/services/adverts.hpp"
#include "engine/services/prefs.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(loadingScreen) {
    d.state("loadTime", &loadingScreen::loadTime).state("startLoading", &loadingScreen::startLoading);
    d.method("loadAd", &loadingScreen::loadAd);
}

void loadingScreen::start() {
    loadTime = 0;
    startLoading = true;
}

void loadingScreen::update() {
    if (!startLoading) return;
    if (loadTime < 1) {
        // Single precision on purpose: the fourteenth step gives 0.7000001, inside
        // the advert window, and the jump to 0.78 leaves it for good.
        loadTime += 0.05f;
        if (loadTime > 0.7f && loadTime < 0.77f) {
            loadTime = 0.78f;
            startRoutine(loadAd());
            startLoading = false;
            return;
        }
    }
    if (loadTime >= 1) {
        sceneLoader().loadSceneAsync(prefs().getString("loadScene"));
        startLoading = false;
    }
}

Routine loadingScreen::loadAd() {
    if (prefs().getInt("removeAds") != 1) adverts().showInterstitial();
    co_await seconds(0.3);
    startLoading = true;
    log("laod again");
}

}  // namespace game
