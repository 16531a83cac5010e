#pragma once
// The nut and bolt: a sideways swipe screws the nut along its bolt, spinning
// one way going up and the other coming down, with a whirr and a buzz.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class nutActivity : public fb::Behaviour {
    FB_BEHAVIOUR(nutActivity)
public:
    fb::Ref<fb::Object> nut;  // moved along and spun about its local Y
    fb::Ref<fb::Object> ind;  // the swipe hint, shown until the first touch
    fb::Ref<fb::Sound> nutS;

    void onLoaded() override;
    void start() override;
    void update() override;
    void onDisable() override;
    // The move's end: the nut stops where it arrived.
    void stopIt();

private:
    void Calculate(fb::Vec2 finalPos);
    fb::Vec2 initialPos{0};  // where the last press began, in pixels
};

}  // namespace game
