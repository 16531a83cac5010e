#include "shell/selectionScene.hpp"

#include "engine/io/scene_loader.hpp"
#include "engine/services/adverts.hpp"
#include "engine/services/prefs.hpp"
#include "engine/tween/tween.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(selectionScene) {
    d.field("container", &selectionScene::container).field("contPos", &selectionScene::contPos);
    d.method("select_Scene", &selectionScene::select_Scene).method("removeAds", &selectionScene::removeAds);
}

void selectionScene::start() {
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
}

}  // namespace game
