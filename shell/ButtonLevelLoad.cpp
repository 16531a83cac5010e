/*
 * Registers loadLevel by name so that a button in the scene can call it, and the scene to load as
 * a field.
 */
#include "shell/ButtonLevelLoad.hpp"

#include "engine/io/scene_loader.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(ButtonLevelLoad) {
    d.field("LeveltoLoad", &ButtonLevelLoad::LeveltoLoad);
    d.method("loadLevel", &ButtonLevelLoad::loadLevel);
}

void ButtonLevelLoad::loadLevel() { sceneLoader().loadScene(LeveltoLoad); }

}  // namespace game
