/*
 * Sorts whatever enters the trigger by its tag and then destroys it. A ball empties the holder and
 * may be replaced by a new copy, while a can raises the count, which start sets to zero and
 * showCount writes out. Reaching kCanes reloads the active scene.
 */
#include "toys/balls/hitColPlane.hpp"

#include <string>
#include <vector>

#include "engine/io/scene_loader.hpp"
#include "engine/physics/collider.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(hitColPlane) {
    d.field("ball", &hitColPlane::ball)
        .field("ballParent", &hitColPlane::ballParent)
        .state("countCane", &hitColPlane::countCane)
        .field("caneS", &hitColPlane::caneS)
        .field("caneText", &hitColPlane::caneText);
}

void hitColPlane::onLoaded() {
    kit::require(ball != nullptr, "ball", "must name the ball's template");
    kit::requireObject(ballParent, "ballParent");
}

void hitColPlane::start() {
    countCane = 0;
    showCount();
}

void hitColPlane::showCount() {
    if (caneText) caneText->setText("cans " + std::to_string(countCane) + " / " + std::to_string(kCanes));
}

void hitColPlane::onTriggerEnter(Collider& other) {
    Object& entered = other.object();
    if (entered.compareTag("ball")) {
        // Destructions wait for the end of the frame, so this count still
        // holds the children cleared here: a lone ball is replaced, a holder
        // crowded with two or more is only cleared.
        Transform& holder = ballParent->transform();
        const std::size_t before = holder.childCount();
        std::vector<Object*> kids;
        // The children are copied to a list of their own first, so the destroying loop does not
        // depend on the holder's child list staying as it is.
        for (auto& c : holder.children()) kids.push_back(c.get());
        for (Object* k : kids) destroy(k);
        if (before <= 1) {
            Object* fresh = instantiate(*ball, kBallPlace, Quat(1, 0, 0, 0));
            fresh->transform().setParent(&holder, true);
        }
    }
    if (entered.compareTag("cane")) {
        ++countCane;
        // A can landing while the sound still rings is counted but does not restart it.
        if (caneS && !caneS->isPlaying()) caneS->play();
        log("cane value is = " + std::to_string(countCane));
        showCount();
        if (countCane == kCanes) {
            sceneLoader().loadScene(sceneLoader().activeSceneIndex());
            countCane = 0;
        }
    }
    // This runs for every object that enters, so things with neither tag are cleared away too.
    destroy(&entered);
}

}  // namespace game
