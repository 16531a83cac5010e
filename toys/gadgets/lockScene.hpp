#pragma once
// The padlock. Its key is dragged into the keyhole by drag_key, which raises
// insertkey when the key reaches the inner end of its slot; the lock then
// takes the key from the player and wakes the key's dial. Turning the key to
// exactly 90 springs the shackle open; the reset control turns it on round
// and arms the lock again.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace fb {
class UIDial;
}

namespace game {

class lockScene : public fb::Behaviour {
    FB_BEHAVIOUR(lockScene)
public:
    fb::Ref<fb::Object> key;         // carries drag_key and the dial the player turns
    fb::Ref<fb::Object> uperPart;    // the shackle, turned about its local X
    fb::Ref<fb::Object> buttonlock;  // the reset control, shown while the lock is open
    // True once the key has reached the keyhole. The key's drag only ever
    // raises it; the lock clears it. Lives for the process, across scenes.
    static bool insertkey;
    fb::Ref<fb::Sound> lockS;

    void onLoaded() override;
    void start() override;
    void update() override;
    void resetLock();

private:
    fb::UIDial& dial() const;
    bool openlock = false;  // armed: opens when the dial reaches 90
};

}  // namespace game
