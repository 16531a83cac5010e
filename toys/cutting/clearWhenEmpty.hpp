#pragma once
// The holder of a bar of soap or a pipe goes once every piece it held has
// fallen away and been swallowed, so that an hour of cutting leaves no pile of
// empty holders behind.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class clearWhenEmpty : public fb::Behaviour {
    FB_BEHAVIOUR(clearWhenEmpty)
public:
    void update() override;
};

}  // namespace game
