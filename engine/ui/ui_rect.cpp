/*
 * Converts between a rect's anchored position and its transform's local position, which differ by
 * the anchor point's offset from the parent's pivot. Until the first layout the anchored position
 * is the loaded one, or the local position if none was given; afterwards it is the local position
 * minus the last layout's offset. layoutIn takes the parent's size and pivot, so these must be
 * settled before its children are placed.
 */
#include "engine/ui/ui_rect.hpp"

#include "engine/scene/object.hpp"

namespace fb {

FB_DESCRIBE(UIRect) {
    d.field("anchorMin", &UIRect::anchorMin)
        .field("anchorMax", &UIRect::anchorMax)
        .field("pivot", &UIRect::pivot)
        .field("size", &UIRect::size)
        .field("anchoredPosition", &UIRect::anchoredField_);
}

void FieldTraits<AnchoredPositionField>::read(AnchoredPositionField& v, const nlohmann::json& j, ReadContext& ctx) {
    if (j.is_null()) {
        v.loaded.reset();
        return;
    }
    Vec2 p;
    FieldTraits<Vec2>::read(p, j, ctx);
    v.loaded = p;
}

nlohmann::json FieldTraits<AnchoredPositionField>::write(const AnchoredPositionField& v, const WriteContext& ctx) {
    // Asks the owner because `loaded` is not updated once the rect has been laid out.
    return FieldTraits<Vec2>::write(v.owner->anchoredPosition(), ctx);
}

UIRect& UIRect::of(Object& o) {
    // Compares the exact class, so no cast is needed to search; a class derived from UIRect would
    // not match.
    static const ClassInfo* const mine = &classInfoOf<UIRect>();
    for (const auto& c : o.components())
        if (&c->classInfo() == mine) return static_cast<UIRect&>(*c);
    return *o.add<UIRect>();
}

Vec2 UIRect::anchoredPosition() const {
    const Vec2 local(transform().localPosition());
    if (laidOut_) return local - lastOffset_;
    return anchoredField_.loaded ? *anchoredField_.loaded : local;
}

void UIRect::setAnchoredPosition(Vec2 p) {
    if (!laidOut_) {
        anchoredField_.loaded = p;
        return;
    }
    const float z = transform().localPosition().z;
    // Takes effect at once using the last offset; the next layout sees the moved transform and
    // recovers p from it.
    transform().setLocalPosition(Vec3(p + lastOffset_, z));
}

void UIRect::stretchToParent() {
    anchorMin = Vec2(0);
    anchorMax = Vec2(1);
    pivot = Vec2(0.5f);
    size = Vec2(0);
    setAnchoredPosition(Vec2(0));
}

void UIRect::layoutIn(Vec2 parentSize, Vec2 parentPivot) {
    // With anchors 0 and 1, a parent 400 wide and a size of -20, the width is 380.
    rectSize_ = (anchorMax - anchorMin) * parentSize + size;
    // In a parent 400 wide with a centred pivot, anchors at 1 give an offset of 200, so an
    // anchored x of -30 becomes local x 170. When the parent grows to 600 the offset is 300 and
    // local x 270.
    const Vec2 offset = (glm::mix(anchorMin, anchorMax, pivot) - parentPivot) * parentSize;
    Transform& t = transform();
    const Vec3 local = t.localPosition();
    if (!laidOut_) {
        anchored_ = anchoredField_.loaded ? *anchoredField_.loaded : Vec2(local);
        laidOut_ = true;
    } else if (Vec2(local) != lastLocal_) {
        // Something moved the object since the last layout: that is its new place.
        anchored_ = Vec2(local) - lastOffset_;
    }
    const Vec2 want = anchored_ + offset;
    // Written only when it differs, so that the transform's changed flag keeps
    // meaning that something moved the object.
    if (want != Vec2(local)) t.setLocalPosition(Vec3(want, local.z));
    // The next layout compares against this exactly to tell an outside move from its own.
    lastLocal_ = want;
    lastOffset_ = offset;
}

void UIRect::setCanvasSize(Vec2 s) {
    pivot = Vec2(0.5f);
    rectSize_ = s;
    laidOut_ = true;
    // With no offset, the canvas's anchored position is just its local position.
    lastOffset_ = Vec2(0);
    lastLocal_ = Vec2(transform().localPosition());
}

Affine2 UIRect::toScreen() const { return Affine2::fromMatrix(transform().localToWorld()); }

PixelRect UIRect::screenRect() const { return toScreen().bounds(localMin(), localMax()); }

Vec2 UIRect::screenCentre() const { return toScreen().apply((localMin() + localMax()) * 0.5f); }

bool UIRect::containsScreenPoint(Vec2 p) const {
    const Affine2 m = toScreen();
    // A rect scaled to nothing has no inverse and contains no point.
    if (!m.invertible()) return false;
    const Vec2 q = m.inverse().apply(p);
    const Vec2 lo = localMin(), hi = localMax();
    return q.x >= lo.x && q.x <= hi.x && q.y >= lo.y && q.y <= hi.y;
}

void UIRect::dump(nlohmann::json& e) const {
    const PixelRect r = screenRect();
    e["rect"] = {r.x, r.y, r.w, r.h};
}

}  // namespace fb
