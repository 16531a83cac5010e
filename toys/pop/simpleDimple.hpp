#pragma once
// The simple dimple: a small double-sided board with two bubbles a side.
// A pressed bubble plays its press animation (the animator flag "playIt"),
// a pop sound and a soft pulse; after both bubbles of the facing side the
// board turns over as the big board does. Disabling it freezes a turn under
// way for good.
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class simpleDimple : public fb::Behaviour {
    FB_BEHAVIOUR(simpleDimple)
private:
    int count = 0;
    bool rotate1 = false;

public:
    fb::Ref<fb::Object> baseObj;
    fb::Ref<fb::Object> back;
    fb::Ref<fb::Object> front;
    std::vector<fb::Ref<fb::Sound>> popIt;

    void start() override;
    void update() override;
    void onDisable() override;

    static constexpr int kBubblesASide = 2;

protected:
    void onLoaded() override;

private:
    void enableBack();
    void enableFront();
};

}  // namespace game
