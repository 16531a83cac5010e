#include "toys/gadgets/weightMachine.hpp"

#include <array>

#include "engine/input/input.hpp"
#include "engine/tween/tween.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(weightMachine) { d.field("numbers", &weightMachine::numbers); }

namespace {
// The dial's angle for 0 to 5 fingers; a sixth finger is off the scale.
constexpr std::array<float, 6> kReading{0, 46.58f, 90, 150, 210, 260};
}  // namespace

void weightMachine::onLoaded() { kit::requireObject(numbers, "numbers"); }

// A new tween every frame, none cancelled: each lives half a second, so the
// dial keeps easing toward the latest count and the earlier ones fade out.
void weightMachine::update() {
    const int t = input().touchCount();
    if (t < 0 || t >= static_cast<int>(kReading.size())) return;
    tweens().rotateLocal(*numbers, Vec3(0, 0, kReading[static_cast<std::size_t>(t)]), 0.5f);
}

// The dial stops where it is. Its tweens are ended rather than paused: nothing
// would ever resume them, and a paused tween lives for ever.
void weightMachine::onDisable() {
    if (numbers) tweens().kill(*numbers);
}

}  // namespace game
