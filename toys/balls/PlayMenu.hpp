#pragma once
// A new bowling game: wherever it starts (on the menu), the running total goes
// back to 0 and the player has three chances again.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class PlayMenu : public fb::Behaviour {
    FB_BEHAVIOUR(PlayMenu)
public:
    static constexpr int kChances = 3;
    void start() override;
};

}  // namespace game
