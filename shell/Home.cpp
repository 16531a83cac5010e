#include "shell/Home.hpp"

#include "engine/io/scene_loader.hpp"
#include "engine/ui/ui_image.hpp"

namespace game {

using namespace fb;

bool Home::isVibrate = false;

FB_DESCRIBE(Home) {
    d.field("vibrate", &Home::vibrate).field("vibrateSp", &Home::vibrateSp);
    d.classStatic("isVibrate", &Home::isVibrate);
    d.method("goHome", &Home::goHome).method("goReplay", &Home::goReplay);
    d.method("clickVibrate", &Home::clickVibrate).method("clickSetting", &Home::clickSetting);
}

// The button keeps the "on" picture the scene gives it.
void Home::start() { isVibrate = true; }

void Home::clickVibrate() {
    UIImage* image = vibrate ? vibrate->get<UIImage>() : nullptr;
    if (isVibrate) {
        if (image && vibrateSp.size() > 0) image->setSprite(vibrateSp[0]);
        isVibrate = false;
    } else {
        if (image && vibrateSp.size() > 1) image->setSprite(vibrateSp[1]);
        isVibrate = true;
    }
}

void Home::goHome(std::string sceneName) { sceneLoader().loadSceneAsync(sceneName); }

// The activity starts over from its scene file, found by its place in the build list.
void Home::goReplay() { sceneLoader().loadSceneAsync(sceneLoader().activeSceneIndex()); }

void Home::clickSetting() {}

}  // namespace game
