#pragma once
// The hammer: a tap brings it down where the finger touched anything solid.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class activity6 : public fb::Behaviour {
    FB_BEHAVIOUR(activity6)
public:
    fb::Ref<fb::Object> hammer;

    void onLoaded() override;
    void update() override;

private:
    fb::Vec3 worldPosition{0};  // the last tapped point
};

}  // namespace game
