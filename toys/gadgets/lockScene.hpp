#pragma once
// The padlock. Its key is dragged into the keyhole by drag_key, which raises
// insertkey when the key reaches the inner end of its slot; the lock takes it
// from there.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class lockScene : public fb::Behaviour {
    FB_BEHAVIOUR(lockScene)
public:
    // True once the key has reached the keyhole. The key's drag only ever
    // raises it; the lock clears it. Lives for the process, across scenes.
    static bool insertkey;
};

}  // namespace game
