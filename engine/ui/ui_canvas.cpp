/*
 * Scales a screen-space UI to the screen and lays it out from the top down. A canvas is registered
 * with the UIModule while it is live. layout sets scale_, size_ and the canvas's own transform,
 * then layoutChildren walks the active descendants, placing each in its parent's finished
 * rectangle.
 */
#include "engine/ui/ui_canvas.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/scene/object.hpp"
#include "engine/ui/ui_control.hpp"
#include "engine/ui/ui_module.hpp"
#include "engine/ui/ui_parts.hpp"
#include "engine/ui/ui_rect.hpp"

namespace fb {

const EnumNames<CanvasScaleMode> kCanvasScaleModeNames = {
    {"expand", CanvasScaleMode::Expand},
    {"shrink", CanvasScaleMode::Shrink},
    {"matchWidthOrHeight", CanvasScaleMode::MatchWidthOrHeight},
    {"constantPixelSize", CanvasScaleMode::ConstantPixelSize},
};

FB_DESCRIBE(UICanvas) {
    d.field("referenceResolution", &UICanvas::referenceResolution)
        .field("scaleMode", &UICanvas::scaleMode)
        .field("match", &UICanvas::match)
        .field("sortOrder", &UICanvas::sortOrder);
}

void UICanvas::onLoaded() {
    // Written as a negated test so that NaN fails it too.
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0))
        throw std::invalid_argument("referenceResolution must be positive");
    if (!(match >= 0 && match <= 1)) throw std::invalid_argument("match runs from 0 (width) to 1 (height)");
}

void UICanvas::onLiveChanged(bool live) {
    if (live) {
        module_ = UIModule::of(engine());
        if (module_) module_->addCanvas(this);
    } else {
        if (module_) module_->removeCanvas(this);
        module_ = nullptr;
    }
}

float UICanvas::scaleFor(Vec2 screen) const {
    if (!(screen.x > 0 && screen.y > 0) || !(referenceResolution.x > 0 && referenceResolution.y > 0)) return 1;
    const float wr = screen.x / referenceResolution.x, hr = screen.y / referenceResolution.y;
    switch (scaleMode) {
        case CanvasScaleMode::Expand: return std::min(wr, hr);
        case CanvasScaleMode::Shrink: return std::max(wr, hr);
        case CanvasScaleMode::MatchWidthOrHeight:
            // A weighted geometric mean: with ratios 2 and 0.5 and match 0.5 the logs 1 and -1
            // cancel and the scale is 1, where a plain average would give 1.25.
            return std::exp2(std::log2(wr) * (1 - match) + std::log2(hr) * match);
        case CanvasScaleMode::ConstantPixelSize: return 1;
    }
    return 1;
}

UICanvas* UICanvas::above(const Object& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (UICanvas* c = UIParts::of(t->object()).canvas) return c;
    return nullptr;
}

bool UICanvas::isRoot() const {
    // Starts at the parent, since the canvas's own object would otherwise find itself.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->object().get<UICanvas>()) return false;
    return true;
}

void UICanvas::layout(Vec2 screen) {
    scale_ = scaleFor(screen);
    // For a 1080×2400 screen and a 1080×1920 reference, expand takes min(1, 1.25) = 1 and gives
    // 1080×2400 units; shrink takes 1.25 and gives 864×1920.
    size_ = screen / scale_;
    Transform& t = transform();
    // World space of the UI is screen pixels: the canvas's centre sits at the
    // screen's centre and one canvas unit spans scale_ pixels.
    const Vec3 centre(screen * 0.5f, 0);
    // Each setter runs only on a difference, so a repeated layout for the same screen leaves the
    // transform untouched.
    if (t.position() != centre) t.setPosition(centre);
    if (t.rotation() != Quat(1, 0, 0, 0)) t.setRotation(Quat(1, 0, 0, 0));
    const Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3(1);
    // Divides out the parent's scale, so that the canvas's world scale comes to scale_ under a
    // scaled parent too.
    const Vec3 want = Vec3(scale_) / parentScale;
    if (t.localScale() != want) t.setLocalScale(want);
    UIRect::of(object()).setCanvasSize(size_);
    layoutChildren(object());
}

void UICanvas::layoutChildren(Object& parent) {
    const UIRect& pr = UIRect::of(parent);
    const Vec2 parentSize = pr.rectSize(), parentPivot = pr.pivot;
    const auto& kids = parent.transform().children();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        Object& child = *kids[i];
        if (!child.activeInHierarchy()) continue;
        if (UIControl* c = UIParts::of(child).control) c->beforeLayout();
        // The child's own rectangle must be set before the recursion, which reads it as the parent
        // size.
        UIRect::of(child).layoutIn(parentSize, parentPivot);
        layoutChildren(child);
    }
}

}  // namespace fb
