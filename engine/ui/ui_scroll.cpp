#include "engine/ui/ui_scroll.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/input/input.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_hit_list.hpp"
#include "engine/ui/ui_module.hpp"
#include "engine/ui/ui_pointer_events.hpp"
#include "engine/ui/ui_rect.hpp"

namespace fb {

FB_DESCRIBE(UIScroll) {
    d.field("content", &UIScroll::content)
        .field("bar", &UIScroll::bar)
        .field("vertical", &UIScroll::vertical)
        .field("dragThreshold", &UIScroll::dragThreshold)
        .field("decelerationRate", &UIScroll::decelerationRate)
        .field("wheelStep", &UIScroll::wheelStep)
        .field("springTime", &UIScroll::springTime);
}

namespace {
// Slower than this (canvas units a second) a glide has come to rest.
constexpr float kRestSpeed = 8;
// Closer than this to its end a list springing back is there.
constexpr float kRestDistance = 0.25f;
// Held still this long before lifting, a finger lets go without a fling.
constexpr float kStillTime = 0.04f;
// The wheel's ease: most of a step within this many seconds.
constexpr float kWheelTime = 0.05f;

bool isUnder(const Object* o, const Object& root) {
    for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (&t->object() == &root) return true;
    return false;
}
}  // namespace

void UIScroll::onLoaded() {
    if (!content) throw std::invalid_argument("content must name the object that scrolls");
    if (!isUnder(content.get(), object()) || content.get() == &object())
        throw std::invalid_argument("content must lie under the scroll's own object");
    if (bar && (!isUnder(bar.get(), object()) || isUnder(bar.get(), *content) || bar.get() == &object()))
        throw std::invalid_argument("bar must lie under the scroll's own object, beside the content");
    if (!(decelerationRate >= 0 && decelerationRate < 1)) throw std::invalid_argument("decelerationRate runs from 0 to below 1");
    if (!(dragThreshold >= 0)) throw std::invalid_argument("dragThreshold must not be negative");
    if (!(springTime > 0)) throw std::invalid_argument("springTime must be above 0");
}

void UIScroll::onLiveChanged(bool live) {
    if (live) {
        module_ = UIModule::of(engine());
        if (module_) module_->addScroll(this);
    } else {
        if (module_) module_->removeScroll(this);
        module_ = nullptr;
        tracking_ = dragging_ = false;
        velocity_ = 0;
        wheelTarget_.reset();
    }
}

float UIScroll::maxOffset() const {
    if (!content) return 0;
    const Vec2 window = UIRect::of(const_cast<Object&>(object())).rectSize();
    const Vec2 list = UIRect::of(*content).rectSize();
    return std::max(0.0f, vertical ? list.y - window.y : list.x - window.x);
}

void UIScroll::setOffset(float offset) {
    keepBase();
    offset_ = std::clamp(offset, 0.0f, maxOffset());
    velocity_ = 0;
    wheelTarget_.reset();
    place();
}

bool UIScroll::catches(Vec2 p, const UIHitList& hits) const {
    if (!UIRect::of(const_cast<Object&>(object())).containsScreenPoint(p)) return false;
    const UIHit* top = hits.at(p);
    return !top || isUnder(top->object, object());
}

float UIScroll::along(Vec2 pixels) const {
    const Affine2 toScreen = UIRect::of(const_cast<Object&>(object())).toScreen();
    const Vec2 axis = toScreen.applyVector(vertical ? Vec2(0, 1) : Vec2(1, 0));
    const float length2 = glm::dot(axis, axis);
    if (length2 <= 1e-12f) return 0;
    // Content up (vertical) shows what lies below; content left (sideways) what lies right.
    const float units = glm::dot(pixels, axis) / length2;
    return vertical ? units : -units;
}

void UIScroll::process(const Input& in, const UIHitList& hits, UIPointerEvents& pointer, float dt) {
    if (!content) return;
    keepBase();
    const float top = maxOffset();
    const Vec2 p(in.mousePosition());

    if (in.getMouseButtonDown(0) && catches(p, hits)) {
        tracking_ = true;
        dragging_ = false;
        pressPosition_ = lastPosition_ = p;
        velocity_ = 0;  // a touch stops a glide
        stillFor_ = 0;
    }
    if (tracking_) {
        if (!dragging_ && std::abs(along(p - pressPosition_)) >= dragThreshold) {
            // A slider or dial in the list keeps its press; a button gives it up.
            UIControl* held = pointer.held();
            if (!held || (dynamic_cast<UIButton*>(held) && isUnder(&held->object(), object()))) {
                pointer.cancelPress();
                dragging_ = true;
                lastPosition_ = p;
            } else {
                tracking_ = false;
            }
        }
        const bool released = !in.getMouseButton(0) || in.getMouseButtonUp(0);
        if (dragging_) {
            const float step = along(p - lastPosition_);
            // Past an end the list follows at half pace, both ways.
            auto beyond = [top](float o) { return o < 0 ? o : (o > top ? o - top : 0.0f); };
            const float target = offset_ + step;
            offset_ = target - 0.5f * (beyond(target) - beyond(offset_));
            // The speed of the last few frames, for the glide after the release.
            if (step != 0) {
                if (dt > 0) velocity_ = 0.5f * velocity_ + 0.5f * (step / dt);
                stillFor_ = 0;
            } else if (!released) {
                velocity_ *= 0.5f;
                stillFor_ += dt;
            }
            lastPosition_ = p;
            // A finger that came to a stop before it lifted does not fling.
            if (released && stillFor_ >= kStillTime) velocity_ = 0;
        }
        if (released) {
            tracking_ = false;
            dragging_ = false;
        }
    }

    const Vec2 wheel = in.mouseScrollDelta();
    const float notches = vertical ? wheel.y : (wheel.x != 0 ? -wheel.x : wheel.y);
    if (notches != 0 && !dragging_ && catches(p, hits)) {
        // Notches add up: a quick turn of five goes five steps from where the last turn was heading.
        wheelTarget_ = std::clamp(wheelTarget_.value_or(offset_) - notches * wheelStep, 0.0f, top);
        velocity_ = 0;
    }
    if (tracking_) wheelTarget_.reset();

    if (!dragging_ && dt > 0) {
        const float end = std::clamp(offset_, 0.0f, top);
        if (wheelTarget_) {
            // The wheel eases the list to its step rather than jumping.
            const float target = std::clamp(*wheelTarget_, 0.0f, top);
            offset_ = target + (offset_ - target) * std::exp(-dt / kWheelTime);
            if (std::abs(offset_ - target) < kRestDistance) {
                offset_ = target;
                wheelTarget_.reset();
            }
        } else if (offset_ != end) {
            // Past an end: spring back, fast at first, easing in.
            velocity_ = 0;
            offset_ = end + (offset_ - end) * std::exp(-dt / springTime);
            if (std::abs(offset_ - end) < kRestDistance) offset_ = end;
        } else if (velocity_ != 0) {
            offset_ += velocity_ * dt;
            velocity_ *= std::pow(decelerationRate, dt);
            if (std::abs(velocity_) < kRestSpeed) velocity_ = 0;
            // A glide that runs past an end stops there and springs back.
            if (offset_ < 0 || offset_ > top) velocity_ = 0;
        }
    }
    place();
}

void UIScroll::keepBase() {
    if (haveBase_ || !content) return;
    base_ = UIRect::of(*content).anchoredPosition();
    if (bar) barBase_ = UIRect::of(*bar).anchoredPosition();
    haveBase_ = true;
}

void UIScroll::place() {
    if (!content || !haveBase_) return;
    UIRect& rect = UIRect::of(*content);
    rect.setAnchoredPosition(vertical ? base_ + Vec2(0, offset_) : base_ - Vec2(offset_, 0));
    placeBar();
}

void UIScroll::placeBar() {
    if (!bar) return;
    const Vec2 windowSize = UIRect::of(object()).rectSize();
    const Vec2 listSize = UIRect::of(*content).rectSize();
    const float window = vertical ? windowSize.y : windowSize.x, list = vertical ? listSize.y : listSize.x;
    const bool needed = list > window + 0.5f;
    if (bar->activeSelf() != needed) bar->setActive(needed);
    if (!needed) return;
    // The bar runs along the window, kept as far from both ends as the scene
    // puts it from the start; pulled past an end, it shortens as the list does.
    const float inset = std::abs(vertical ? barBase_.y : barBase_.x);
    const float track = std::max(window - 2 * inset, 1.0f);
    const float top = list - window;
    const float past = offset_ < 0 ? -offset_ : (offset_ > top ? offset_ - top : 0.0f);
    const float length = std::max(track * window / list - past, std::min(48.0f, track));
    const float along = std::clamp(offset_, 0.0f, top) / top * (track - length);
    UIRect& r = UIRect::of(*bar);
    if (vertical) {
        r.anchorMin = r.anchorMax = r.pivot = Vec2(1, 1);
        r.size.y = length;
        r.setAnchoredPosition(Vec2(barBase_.x, barBase_.y - along));
    } else {
        r.anchorMin = r.anchorMax = r.pivot = Vec2(0, 0);
        r.size.x = length;
        r.setAnchoredPosition(Vec2(barBase_.x + along, barBase_.y));
    }
}

void UIScroll::dump(nlohmann::json& e) const {
    e["scroll"] = {{"offset", offset_}, {"maxOffset", maxOffset()}, {"velocity", velocity_}, {"dragging", dragging_}};
}

}  // namespace fb
