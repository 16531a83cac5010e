#include "shell/selectionScene.hpp"

#include "engine/io/scene_loader.hpp"
#include "engine/services/adverts.hpp"
#include "engine/services/prefs.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui_ad_banner.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(selectionScene) {
    d.field("container", &selectionScene::container)
        .field("contPos", &selectionScene::contPos)
        .field("removeAdsButton", &selectionScene::removeAdsButton);
    d.method("select_Scene", &selectionScene::select_Scene).method("removeAds", &selectionScene::removeAds);
}

void selectionScene::start() {
    // The adverts service forgets the removal when the game closes; the preference does not.
    if (prefs().getInt("removeAds") == 1) {
        if (adverts().backend().bannerShowing()) adverts().removeBanner();
        hideAdverts();
    }
    // The panel slides in once per installation; later visits show it where the scene puts it.
    if (prefs().getInt("containerVal") != 0) return;
    tweens().moveLocalY(*container, contPos, 0.6f).ease(Ease::Linear);
    prefs().setInt("containerVal", 1);
}

void selectionScene::select_Scene(std::string sceneName) {
    prefs().setString("loadScene", sceneName);
    // The overlay does the rest; without its template nothing follows.
    if (PrefabRef overlay = sceneLoader().loadTemplate("CanvasLoading")) instantiate(*overlay);
}

void selectionScene::removeAds() {
    prefs().setInt("removeAds", 1);
    adverts().removeBanner();
    hideAdverts();
}

// The banner's place goes now, not a frame later, so a player who paid never sees it flash up.
void selectionScene::hideAdverts() {
    object().scene().forEach([](Object& o) {
        if (UIAdBanner* place = o.get<UIAdBanner>()) place->refresh();
    });
    if (removeAdsButton) removeAdsButton->setActive(false);
}

}  // namespace game
