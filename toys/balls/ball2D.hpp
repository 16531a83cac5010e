#pragma once
// The 2D ball gun: while its trigger is held (clickIt … stopIt) it fires a
// ball of a random kind straight up every 0.1 s with a random pop and a light
// pulse, and the red light on the gun goes out. Each fired ball lives for
// `ballLife` seconds, so a gun held for an hour keeps a few dozen balls on
// the screen, not thousands.
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/io/prefab.hpp"

namespace game {

class ball2D : public fb::Behaviour {
    FB_BEHAVIOUR(ball2D)
public:
    std::vector<fb::PrefabRef> balls;  // the kinds of ball, each with a 2D body
    fb::Vec3 startPos{0};              // where a ball leaves the gun, in the gun's units
    fb::Ref<fb::Object> gun;
    fb::Ref<fb::Object> redObj;        // lit while the gun is idle
    std::vector<fb::Ref<fb::Sound>> objS;
    float ballLife = 4;                // seconds a fired ball stays

    void clickIt();
    void stopIt();
    void createBalls();

    static constexpr float kInterval = 0.1f;
    static constexpr float kShot = 800;  // newtons, for one physics step

protected:
    void onLoaded() override;
};

}  // namespace game
