#pragma once
// A plain button that loads a named scene at once.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class ButtonLevelLoad : public fb::Behaviour {
    FB_BEHAVIOUR(ButtonLevelLoad)
public:
    std::string LeveltoLoad;
    void loadLevel();
};

}  // namespace game
