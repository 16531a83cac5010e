#pragma once
// The simple dimple: a small double-sided board with two bubbles a side. A
// pressed bubble plays its press animation (the animator flag "playIt") with
// a soft pulse. Disabling it freezes a turn under way for good.
#include "toys/pop/PopBoard.hpp"

namespace game {

class simpleDimple : public PopBoard {
    FB_BEHAVIOUR(simpleDimple)
public:
    simpleDimple() : PopBoard(kBubblesASide, fb::ImpactStyle::Soft) {}
    static constexpr int kBubblesASide = 2;
    void onDisable() override;

protected:
    void popIn(fb::Object& bubble) override;
    void springBack(fb::Object& bubble) override;
};

}  // namespace game
