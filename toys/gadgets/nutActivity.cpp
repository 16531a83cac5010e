#include "toys/gadgets/nutActivity.hpp"

#include <cmath>

#include "engine/input/input.hpp"
#include "engine/tween/tween.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(nutActivity) {
    d.state("initialPos", &nutActivity::initialPos);
    d.field("nut", &nutActivity::nut).field("ind", &nutActivity::ind).field("nutS", &nutActivity::nutS);
    d.method("stopIt", &nutActivity::stopIt);
}

namespace {
// The two ends of the bolt, in the nut's local Y.
constexpr float kTop = 2.07f, kBottom = -1.79f;
}  // namespace

void nutActivity::onLoaded() {
    kit::requireObject(nut, "nut");
    kit::requireObject(ind, "ind");
    kit::requireObject(nutS, "nutS");
}

void nutActivity::start() {
    tweens().moveLocalX(*ind, 2.23f, 0.5f).ease(Ease::Linear).loops(-1, LoopType::Restart);
}

void nutActivity::update() {
    const Input& in = input();
    if (in.getMouseButtonDown(0)) {
        const Vec3 p = in.mousePosition();
        initialPos = {p.x, p.y};
        // The hint has done its job for this visit: its endless slide is ended,
        // not paused, since nothing would ever resume it.
        tweens().kill(*ind);
        ind->setActive(false);
    }
    if (in.getMouseButtonUp(0)) {
        const Vec3 p = in.mousePosition();
        Calculate({p.x, p.y});
    }
}

void nutActivity::Calculate(Vec2 finalPos) {
    const float dx = initialPos.x - finalPos.x;
    const float dy = initialPos.y - finalPos.y;
    // Taps, upward or downward swipes and exact diagonals do nothing.
    if ((dx == 0 && dy == 0) || !(std::abs(dx) > std::abs(dy))) return;
    float spin = 0, target = 0;
    // Whatever the nut was doing stops here. Its tweens are ended rather than
    // paused: a paused tween is never resumed, and would live for ever.
    if (finalPos.x < initialPos.x) {
        log("Left");
        tweens().kill(*nut);
        if (!(nut->transform().localPosition().y < kTop)) return;
        spin = -360;
        target = kTop;
    } else {
        log("Right");
        tweens().kill(*nut);
        if (!(nut->transform().localPosition().y > kBottom)) return;
        spin = 360;
        target = kBottom;
    }
    // A turn a second for as long as it moves; the move takes 1.5 s however far.
    tweens().rotateLocal(*nut, Vec3(0, spin, 0), 1, RotateMode::AddLocalAxes).ease(Ease::Linear)
        .loops(-1, LoopType::Incremental);
    tweens().moveLocalY(*nut, target, 1.5f).ease(Ease::Linear).onComplete(this, &nutActivity::stopIt);
    if (!nutS->isPlaying()) nutS->play();
    kit::vibrate(*this, 0.1f, 0.1f, 1.4f);
}

void nutActivity::stopIt() { tweens().kill(*nut); }

void nutActivity::onDisable() {
    if (nut) tweens().kill(*nut);
}

}  // namespace game
