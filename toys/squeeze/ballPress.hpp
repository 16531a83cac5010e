#pragma once
// The squeeze ball: while the finger is on it the ball squashes (its animator
// plays "playIt") with a press sound and a gentle continuous vibration that
// ends once it is fully squeezed; on release it springs back with a release
// sound and the vibration stops.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class ballPress : public fb::Behaviour {
    FB_BEHAVIOUR(ballPress)
public:
    fb::Ref<fb::Object> ball;  // "ball": collider, animator with "playIt", mesh whose shape 0 is the squash
    fb::Ref<fb::Sound> pres_S;
    fb::Ref<fb::Sound> upS;

    void start() override;
    void update() override;

protected:
    void onLoaded() override;

private:
    bool playOnce = false;  // the press sound may start; false from its start until release
};

}  // namespace game
