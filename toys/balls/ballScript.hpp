#pragma once
// The ball drop: every press drops a new ball that slides from its start to
// its resting place in 3 s, each ball in the next colour of the cycle. When a
// ball comes to rest, the one resting there before it bows out, so a player
// can tap all day and only the balls on their way and the last one stay.
#include <vector>

#include "engine/behaviour/behaviour.hpp"
#include "engine/io/prefab.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace game {

class ballScript : public fb::Behaviour {
    FB_BEHAVIOUR(ballScript)
public:
    fb::PrefabRef ball;                  // carries the ball's mesh
    std::vector<fb::MaterialField> myMat;  // the colour cycle
    fb::Ref<fb::Object> objP;            // holds every dropped ball
    fb::Vec3 pos{0};                     // where a ball rests (in objP)
    fb::Vec3 startPos{0};                // where it starts (in objP)

    void start() override;
    void update() override;
    void onDisable() override;

    static constexpr float kSlide = 3;
    static constexpr float kBowOut = 0.3f;  // the resting ball's shrink when the next one lands

protected:
    void onLoaded() override;

private:
    void arrived(fb::Ref<fb::Object> ball);
    fb::Ref<fb::Object> myobj;    // the last ball dropped
    int matVal = 0;               // the material of the next ball
    fb::Ref<fb::Object> resting;  // the ball at rest in its place
};

}  // namespace game
