/*
 * Turns pointer movement about a point on the screen into an angle, and shows that angle as a
 * rotation of an object. pointerDown arms the drag, each pointerDrag adds the turn since the last
 * reading, and letGo settles on the snap step. Drags and snaps go through setAngle, which
 * constrains, shows and then calls the bindings. onAttach records rest_ before showing anything,
 * since each shown rotation is built from it.
 */
#include "engine/ui/ui_dial.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/scene/camera.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_module.hpp"
#include "engine/ui/ui_rect.hpp"

namespace fb {

FB_DESCRIBE(UIDial) {
    d.field("interactable", &UIDial::interactable)
        .field("angle", &UIDial::angle_)
        .field("minAngle", &UIDial::minAngle)
        .field("maxAngle", &UIDial::maxAngle)
        .field("snap", &UIDial::snap)
        .field("clockwise", &UIDial::clockwise)
        .field("axis", &UIDial::axis)
        .field("turn", &UIDial::turn)
        .field("grabRadius", &UIDial::grabRadius)
        .field("onValueChanged", &UIDial::onValueChanged)
        .field("pressedTint", &UIDial::pressedTint)
        .field("disabledTint", &UIDial::disabledTint);
}

namespace {
// The pointer this close to the centre says nothing about its direction.
constexpr float kDeadZone = 6;
}

void UIDial::onLoaded() {
    if (maxAngle < minAngle) throw std::invalid_argument("maxAngle must not be below minAngle");
    if (snap < 0) throw std::invalid_argument("snap must not be negative");
    angle_ = constrain(angle_);
}

void UIDial::onAttach() {
    Object* target = turn.get() ? turn.get() : &object();
    rest_ = target->transform().localRotation();
    if (angle_ != 0) showAngle();
}

void UIDial::onLiveChanged(bool live) {
    UIControl::onLiveChanged(live);
    if (live) {
        module_ = UIModule::of(engine());
        if (module_) module_->addDial(this);
    } else {
        if (module_) module_->removeDial(this);
        module_ = nullptr;
        // Cleared here so that a pointerCancel arriving afterwards doesn't snap the angle.
        dragging_ = false;
    }
}

float UIDial::constrain(float a) const {
    if (limited()) return std::clamp(a, minAngle, maxAngle);
    return wrap360(a);
}

void UIDial::showAngle() {
    const float len = glm::length(axis);
    if (!(len > 0)) return;
    Object* target = turn.get() ? turn.get() : &object();
    // Built from rest_ each time rather than turned further, so rounding doesn't pile up. The
    // division gives angleAxis the unit vector it needs.
    target->transform().setLocalRotation(rest_ * glm::angleAxis(glm::radians(angle_), axis / len));
}

void UIDial::setAngleWithoutNotify(float a) {
    angle_ = constrain(a);
    showAngle();
}

void UIDial::setAngle(float a) {
    const float before = angle_;
    setAngleWithoutNotify(a);
    // Compares constrained values, so dragging on against a limit calls nothing.
    if (angle_ != before) onValueChanged.invoke(angle_);
}

void UIDial::turnTo(float a) { setAngle(a); }

void UIDial::letGo() {
    dragging_ = false;
    hasLast_ = false;
    if (!(snap > 0)) return;
    const float base = limited() ? minAngle : 0.0f;
    // With a range of 0 to 90 and snap 15, an angle of 52 gives round(3.47) = 3 steps, so 45. With
    // maxAngle 85, an angle of 84 rounds to 90 and setAngle clamps it to 85.
    setAngle(base + std::round((angle_ - base) / snap) * snap);
}

bool UIDial::inCanvas() const { return UICanvas::above(object()) != nullptr; }

Vec2 UIDial::screenCentre() const {
    if (inCanvas()) return UIRect::of(object()).screenCentre();
    const Vec3 world = transform().position();
    if (Camera* cam = scene().mainCamera()) {
        const Vec3 s = cam->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    return {world.x, world.y};
}

void UIDial::pointerDown(const UIPointer& p) {
    dragging_ = true;
    // The first reading only sets the reference, so the dial doesn't jump to where it was grabbed.
    hasLast_ = false;
    pointerDrag(p);
}

void UIDial::pointerDrag(const UIPointer& p) {
    if (!dragging_) return;
    const Vec2 d = p.position - screenCentre();
    // Leaves lastPointerAngle_ alone, so a turn made across the dead zone is counted when the
    // pointer comes out.
    if (glm::length(d) < kDeadZone) return;
    const float now = std::atan2(d.y, d.x) * 180.0f / kPi;
    if (hasLast_) {
        // The pointer's turn since last frame, the short way round.
        const float turned = deltaAngle(lastPointerAngle_, now);
        // With y up, atan2 grows counter-clockwise, so a clockwise dial negates: a pointer going
        // from 90 to 80 degrees adds 10.
        if (turned != 0) turnTo(angle_ + (clockwise ? -turned : turned));
    }
    lastPointerAngle_ = now;
    hasLast_ = true;
}

void UIDial::pointerUp(const UIPointer&, bool) { letGo(); }
void UIDial::pointerCancel() {
    // A dial switched off mid-turn stays where it was; one that lost the press otherwise settles.
    if (dragging_) letGo();
}

void UIDial::dump(nlohmann::json& e) const {
    e["dial"] = {{"angle", angle_}, {"enabled", enabled()}, {"interactable", interactable}};
}

}  // namespace fb
