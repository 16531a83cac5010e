#pragma once
// The catching volume of the throwing toy: whatever lands in it is cleared
// away. When the ball lands, a fresh ball is put back in the player's hand;
// every can ("cane") that lands counts, and the tenth plays the toy again
// from the start.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/io/prefab.hpp"
#include "engine/ui/ui_text.hpp"

namespace game {

class hitColPlane : public fb::Behaviour {
    FB_BEHAVIOUR(hitColPlane)
public:
    fb::Ref<fb::Sound> caneS;  // rings for each can caught
    fb::Ref<fb::UIText> caneText;  // the cans caught so far, for the player (optional)

    void start() override;
    void onTriggerEnter(fb::Collider& other) override;

    static constexpr int kCanes = 10;
    static constexpr fb::Vec3 kBallPlace{0, -1.54f, -1.61f};

protected:
    void onLoaded() override;

private:
    void showCount();
    fb::PrefabRef ball;               // the ball to put back
    fb::Ref<fb::Object> ballParent;   // the holder of the ball in play
    int countCane = 0;
};

}  // namespace game
