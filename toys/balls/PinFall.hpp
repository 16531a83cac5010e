#pragma once
// A bowling pin. It scores when it tips over (and is then cleared away) and
// on every touch of the ground.
//
// "Tipped" reads the pin's world rotation as authored on the lane: upright
// pins stand at -90° about X (quaternion x = -0.71), so a pin counts as down
// once x >= -0.1, z < -0.1 or y < -0.3.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class GameManager;

class PinFall : public fb::Behaviour {
    FB_BEHAVIOUR(PinFall)
public:
    fb::Ref<GameManager> manager;

    void start() override;
    void update() override;
    void onCollisionEnter(const fb::Collision& collision) override;

    // Whether a world rotation counts as a fallen pin.
    static bool fallen(const fb::Quat& worldRotation);

protected:
    void onLoaded() override;

private:
    fb::Ref<fb::Object> pin;  // the pin itself
};

}  // namespace game
