#pragma once
// The demo scene's toy: a ball that breathes (a yoyo scale tween), turns a
// quarter every second (a routine) and reports each turn in the log.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class demoPulse : public fb::Behaviour {
    FB_BEHAVIOUR(demoPulse)
public:
    float beat = 1.0f;  // seconds per quarter turn
    void start() override;

private:
    fb::Routine turn();
    int turns = 0;
};

}  // namespace game
