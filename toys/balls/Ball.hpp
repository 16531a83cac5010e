#pragma once
// The bowling ball: press it and let go to send it down the lane. Every shot
// of a round pushes harder than the one before (5000 more each time), the
// first pin it touches of each pin rattles with a light pulse, and a few
// seconds after the ball drops onto the ground or rolls into the pit the
// round is over.
#include "engine/audio/clip_ref.hpp"
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/physics/rigid_body.hpp"

namespace game {

class GameManager;

class Ball : public fb::Behaviour {
    FB_BEHAVIOUR(Ball)
public:
    fb::Ref<fb::RigidBody> player;   // the ball's own body, looked up at start
    fb::Ref<fb::Sound> hitS;         // plays the pin sound
    fb::Ref<GameManager> manager;
    fb::ClipRef mys;                 // the pin sound
    // A rolling rumble whose loudness follows the ball's speed (optional).
    fb::Ref<fb::Sound> rollS;

    void start() override;
    void update() override;
    void onCollisionEnter(const fb::Collision& collision) override;
    void onTriggerStay(fb::Collider& other) override;
    void Respawn();

    static constexpr float kForceStep = 5000;
    static constexpr float kGroundDelay = 3;
    static constexpr float kFinishDelay = 5;

protected:
    void onLoaded() override;

private:
    void roll();

    bool hitIt = false;       // a press landed on the ball; the next release shoots
    float ballForce = 0;      // grows before each shot
    int count = 0;            // how many times Respawn has run
    bool finishScheduled = false;  // the end of the round is already on its way from the pit
};

}  // namespace game
