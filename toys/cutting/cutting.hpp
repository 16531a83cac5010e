#pragma once
// The block cutter's block: the cutter knocks its 34 pieces out one by one;
// when the last is out the old block goes, a new one slides in, and the block
// and the wall behind it take the next colour of the cycle.
#include <vector>

#include "engine/behaviour/behaviour.hpp"
#include "engine/render/material_field.hpp"

namespace game {

class cutting : public fb::Behaviour {
    FB_BEHAVIOUR(cutting)
public:
    static constexpr int kPieces = 34;

    fb::Ref<fb::Object> obj;      // a block of 34 pieces tagged "cut" (kept hidden in the scene)
    fb::Ref<fb::Object> destObj;  // the block in play
    fb::Ref<fb::Object> objBg;    // the wall: its child i takes the colour with the block's child i
    std::vector<fb::MaterialField> matColor;  // the colour cycle

    static int countObj;  // pieces cut out of the block in play (the cutter counts them)
    static int countMat;  // the colour in use

    void start() override;
    void update() override;

protected:
    void onLoaded() override;
};

}  // namespace game
