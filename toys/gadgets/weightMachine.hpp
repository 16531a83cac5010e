#pragma once
// The weighing scale: the number of fingers on the screen is the weight, and
// the dial eases round to that reading.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class weightMachine : public fb::Behaviour {
    FB_BEHAVIOUR(weightMachine)
public:
    fb::Ref<fb::Object> numbers;  // the dial, turned about its local Z

    void onLoaded() override;
    void update() override;
    void onDisable() override;
};

}  // namespace game
