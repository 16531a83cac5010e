#pragma once
// The large double-sided pop-it board: fifteen bubbles a side, each popping
// in by its blend shape with a light pulse.
#include "toys/pop/PopBoard.hpp"

namespace game {

class pop_it : public PopBoard {
    FB_BEHAVIOUR(pop_it)
public:
    pop_it() : PopBoard(kBubblesASide, fb::ImpactStyle::Light) {}
    static constexpr int kBubblesASide = 15;

protected:
    void popIn(fb::Object& bubble) override;
    void springBack(fb::Object& bubble) override;

private:
    fb::Routine playIt(fb::Ref<fb::Object> myobj);
};

}  // namespace game
