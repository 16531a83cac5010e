/*
 * Makes one copy of the ball for each start of the routine: two starts within the delay give two
 * balls, and none is removed here.
 */
#include "toys/balls/creatBall.hpp"

#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(creatBall) {
    d.field("ball", &creatBall::ball);
    d.method("createBall1", &creatBall::createBall1);
}

void creatBall::onLoaded() { kit::require(ball != nullptr, "ball", "must name the ball's template"); }

Routine creatBall::createBall1() {
    co_await seconds(kDelay);
    instantiate(*ball, kPlace, Quat(1, 0, 0, 0));
}

}  // namespace game
