/*
 * Runs a press and release cycle on one ball, polled each frame. The flag playOnce links the two
 * halves: it is cleared when the press sound starts, and a release plays its own sound only if it
 * finds the flag cleared, then sets it again. A tap that misses the ball therefore ends in
 * silence. The references that update uses without testing are checked in onLoaded.
 */
#include "toys/squeeze/ballPress.hpp"

#include "engine/anim/animator.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/blend_shapes.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(ballPress) {
    d.field("ball", &ballPress::ball).field("pres_S", &ballPress::pres_S).field("upS", &ballPress::upS);
    d.state("playOnce", &ballPress::playOnce);
}

// How hard the hand feels the squeeze; the sharpness is ours to choose.
constexpr float kSqueezeIntensity = 0.05f, kSqueezeSharpness = 0.2f, kSqueezeSeconds = 3.0f;

void ballPress::onLoaded() {
    kit::requireAnimatorFlag(ball, "ball", "playIt");
    auto& shapes = kit::requireComponent<BlendShapes>(ball, "ball", "mesh with blend shapes");
    kit::require(shapes.blendShapeCount() > 0, "ball", "\"" + ball->name() + "\" has no blend shape");
    kit::requireObject(pres_S, "pres_S");
    kit::requireObject(upS, "upS");
}

void ballPress::start() { playOnce = true; }

void ballPress::update() {
    Animator& anim = *ball->get<Animator>();
    // Sliding off the ball keeps it squeezed until the finger lifts.
    if (input().getMouseButton(0)) {
        auto hit = Physics::pick(object().scene(), Vec2(input().mousePosition()), 100);
        if (hit && hit->object->name() == "ball") {
            anim.setBool("playIt", true);
            // The flag is what limits a long hold to one press sound: when the clip ends isPlaying
            // turns false, but playOnce stays false until release.
            if (!pres_S->isPlaying() && playOnce) {
                pres_S->play();
                playOnce = false;
                upS->stop();
            }
            kit::vibrate(*this, kSqueezeIntensity, kSqueezeSharpness, kSqueezeSeconds);
            // The vibration is requested again on each held frame over the ball, so this stop must
            // come after it: at weight 100 the new request is cancelled at once, at 99 it goes on.
            if (ball->get<BlendShapes>()->blendShapeWeight(0) > 99) kit::stopVibration(*this);
        }
    }
    if (input().getMouseButtonUp(0)) {
        anim.setBool("playIt", false);
        if (!playOnce) {
            upS->play();
            playOnce = true;
        }
        pres_S->stop();
        kit::stopVibration(*this);
    }
}

}  // namespace game
