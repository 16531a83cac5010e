#pragma once
// The demo scene's toy: a ball that breathes (a yoyo scale tween), turns a
// quarter every beat (a routine), reports each turn in the log and, when it
// has a sound, rings it on each turn.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class demoPulse : public fb::Behaviour {
    FB_BEHAVIOUR(demoPulse)
public:
    float beat = 1.0f;  // seconds per quarter turn
    fb::Ref<fb::Sound> turnS;  // rung on every quarter turn; may be null
    void start() override;

private:
    fb::Routine turn();
    int turns = 0;
};

}  // namespace game
