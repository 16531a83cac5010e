#pragma once
// The end of a hammer target's squash, called by its animation: the target
// settles back into place and can be hit again once it is there.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class hammeranimComplete : public fb::Behaviour {
    FB_BEHAVIOUR(hammeranimComplete)
public:
    fb::Vec3 pos{0};  // the local position its parent returns to

    void onLoaded() override;
    void reSetPostion();
    void enableBox();
};

}  // namespace game
