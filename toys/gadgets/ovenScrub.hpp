#pragma once
// What makes the oven door clean: the sponge follows the finger across the
// glass, and every grime spot it passes over is wiped away. The share of
// spots wiped is the fill of the oven's progress image, scaled so that a
// fully wiped door is just past the oven's mark; it starts again at 0 for each
// new door, so a finger still held on arrival does not finish the next one.
#include <vector>

#include "engine/behaviour/behaviour.hpp"
#include "toys/gadgets/ovenScene.hpp"

namespace game {

class ovenScrub : public fb::Behaviour {
    FB_BEHAVIOUR(ovenScrub)
public:
    fb::Ref<ovenScene> oven;
    fb::Ref<fb::Object> sponge;
    fb::Ref<fb::Object> fill;  // the oven's progress image
    float reach = 0.45f;       // how far from the sponge's centre a spot is wiped
    float fullFill = 0.672f;   // the fill of a fully wiped door
    // Where the sponge may go, in world x and y.
    float minX = -2, maxX = 2, minY = 2, maxY = 6;

    void onLoaded() override;
    void update() override;

private:
    void track(fb::Object* door);
    void setFill(float amount);

    fb::Object* tracked_ = nullptr;
    std::vector<fb::Ref<fb::Object>> spots_;  // the grime of the tracked door, not yet wiped
    int total_ = 0;
    int wiped = 0;
};

}  // namespace game
