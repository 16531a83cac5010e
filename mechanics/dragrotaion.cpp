#include "mechanics/dragrotaion.hpp"

#include <cmath>

#include "engine/input/input.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(dragrotaion) {
    d.state("fp", &dragrotaion::fp).state("lp", &dragrotaion::lp).state("dragDistance", &dragrotaion::dragDistance);
}

// Whole pixels: on an 800-pixel screen the threshold is exactly 120.
void dragrotaion::start() { dragDistance = static_cast<float>(input().screenHeight() * 15 / 100); }

void dragrotaion::update() {
    const Input& in = input();
    // A second finger suspends the detector until only one is left.
    if (in.touchCount() != 1) return;
    const Touch& touch = in.getTouch(0);
    const Vec3 at(touch.position, 0);
    switch (touch.phase) {
        case TouchPhase::Began: fp = lp = at; break;
        case TouchPhase::Moved: lp = at; break;
        case TouchPhase::Ended: {
            lp = at;
            const float dx = std::abs(lp.x - fp.x);
            const float dy = std::abs(lp.y - fp.y);
            if (dx > dragDistance || dy > dragDistance) {
                // A diagonal with dx equal to dy counts as vertical.
                if (dx > dy) log(lp.x > fp.x ? "Right Swipe" : "Left Swipe");
                else log(lp.y > fp.y ? "Up Swipe" : "Down Swipe");
            } else {
                log("Tap");
            }
            break;
        }
        case TouchPhase::Stationary:
        case TouchPhase::Canceled: break;
    }
}

}  // namespace game
