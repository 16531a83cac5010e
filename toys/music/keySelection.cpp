#include "toys/music/keySelection.hpp"

#include "engine/io/scene_loader.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(keySelection) {
    d.field("keyboard", &keySelection::keyboard);
    d.method("selectOne", &keySelection::selectOne);
}

void keySelection::onLoaded() { kit::requireObjects(keyboard, "keyboard"); }

void keySelection::selectOne(int val) {
    // A control asking for a keyboard the switcher does not have changes nothing.
    if (val < 0 || static_cast<std::size_t>(val) >= keyboard.size()) return;
    for (auto& k : keyboard)
        if (k) k->setActive(false);
    if (val != 0) {
        keyboard[static_cast<std::size_t>(val)]->setActive(true);
    } else {
        // The first keyboard's keys fly off for good: it comes back only with a
        // fresh start of the activity.
        sceneLoader().loadScene(sceneLoader().activeSceneIndex());
    }
}

}  // namespace game
