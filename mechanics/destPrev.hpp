#pragma once
// Delayed self-destruction. Scenes place it disabled; whoever enables it
// starts the clock: the object goes 2.1 s after that first enabling.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class destPrev : public fb::Behaviour {
    FB_BEHAVIOUR(destPrev)
public:
    void start() override;
};

}  // namespace game
