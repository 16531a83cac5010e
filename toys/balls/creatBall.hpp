#pragma once
// A ball that turns up a moment later: createBall1 puts a copy of the ball
// template in place 1.5 s after it is started (by a button, an animation
// event or another behaviour; nothing starts it by itself).
#include "engine/behaviour/behaviour.hpp"
#include "engine/io/prefab.hpp"

namespace game {

class creatBall : public fb::Behaviour {
    FB_BEHAVIOUR(creatBall)
public:
    fb::Routine createBall1();

    static constexpr float kDelay = 1.5f;
    static constexpr fb::Vec3 kPlace{0, -2.17f, -1.61f};

protected:
    void onLoaded() override;

private:
    fb::PrefabRef ball;
};

}  // namespace game
