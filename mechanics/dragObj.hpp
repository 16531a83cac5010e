#pragma once
// A scrubber that follows the pointer while it is held, with a scrubbing sound
// that plays as long as it moves with the finger. It lives on a screen-space
// canvas, where world coordinates are screen pixels.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class dragObj : public fb::Behaviour {
    FB_BEHAVIOUR(dragObj)
public:
    fb::Ref<fb::Sound> cleanS;
    void update() override;
};

}  // namespace game
