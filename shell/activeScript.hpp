#pragma once
// Activates one of several alternative roots of a scene, chosen by the int
// stored under "loadScene" (counting from 1).
#include <vector>

#include "engine/behaviour/behaviour.hpp"

namespace game {

class activeScript : public fb::Behaviour {
    FB_BEHAVIOUR(activeScript)
public:
    std::vector<fb::Ref<fb::Object>> activities;
    void start() override;
};

}  // namespace game
