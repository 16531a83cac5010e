/*
 * Turns an image's sprite, fill and colour into one draw item, and decides which points hit it.
 * draw() works out the pixel rectangle, then the filled part, then the kind of item, and adds the
 * item only after the last early return, so an empty, unfilled or unplaceable image leaves nothing
 * half made in the list. Icons are rasterised into the shared atlas the first time a size is
 * needed and found there by key afterwards.
 */
#include "engine/ui/ui_image.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/object.hpp"
#include "engine/ui/ui_atlas.hpp"
#include "engine/ui/ui_rect.hpp"

namespace fb {

const EnumNames<FillMethod> kFillMethodNames = {
    {"none", FillMethod::None},
    {"horizontal", FillMethod::Horizontal},
    {"vertical", FillMethod::Vertical},
    {"radial", FillMethod::Radial},
};

FB_DESCRIBE(UIImage) {
    d.field("sprite", &UIImage::sprite_)
        .field("color", &UIImage::color)
        .field("fillMethod", &UIImage::fillMethod)
        .field("fillAmount", &UIImage::fillAmount_)
        .field("fillOrigin", &UIImage::fillOrigin)
        .field("fillClockwise", &UIImage::fillClockwise)
        .field("preserveAspect", &UIImage::preserveAspect)
        .field("cornerRadius", &UIImage::cornerRadius)
        .field("thickness", &UIImage::thickness)
        .field("raycastTarget", &UIImage::raycastTarget);
}

namespace {

// Icons are rasterised at a few sizes only, so that a growing or shrinking
// icon does not fill the atlas with one copy per frame.
int iconRasterSize(float pixels) {
    const int p = std::clamp(static_cast<int>(std::ceil(pixels)), 4, 512);
    // Sizes round up in steps of 4, 16 or 64. For example, 70.2 pixels becomes 71, takes step 16
    // and gives 80, so any size from 65 to 80 shares one copy.
    const int step = p <= 64 ? 4 : p <= 256 ? 16 : 64;
    return std::min(512, (p + step - 1) / step * step);
}

const UIAtlas::Region* iconRegion(UIAtlas& atlas, const IconGlyph& icon, int size) {
    const std::uint64_t key = UIAtlas::iconKey(icon.id, size);
    if (const UIAtlas::Region* r = atlas.find(key)) return r;
    UIAtlas::Region* r = atlas.add(key, size, size);
    if (!r) return nullptr;
    // The stride is a whole atlas row in bytes, four per texel, so each row of the icon lands
    // directly below the last one within the atlas.
    rasteriseIcon(icon, size, atlas.texel(r->x, r->y), std::size_t(atlas.texture().width) * 4);
    atlas.changed();
    return r;
}

// The part of [lo, hi] with the given aspect (width / height), centred.
void fitAspect(Vec2& lo, Vec2& hi, float aspect) {
    const Vec2 size = hi - lo;
    // Written as a negated test so that NaN is turned away too. The corners then stay as they
    // were, and the divisions below never see a zero height or aspect.
    if (!(size.x > 0 && size.y > 0 && aspect > 0)) return;
    const Vec2 centre = (lo + hi) * 0.5f;
    Vec2 fitted = size;
    // A box of 200 by 100 with aspect 1 has the ratio 2, so its width shrinks to 100 and its
    // height stays; centring then leaves 50 free on either side.
    if (size.x / size.y > aspect) fitted.x = size.y * aspect;
    else fitted.y = size.x / aspect;
    lo = centre - fitted * 0.5f;
    hi = centre + fitted * 0.5f;
}

}  // namespace

void UIImage::setFillAmount(float f) { fillAmount_ = std::clamp(f, 0.0f, 1.0f); }

// The field description binds fillAmount_ itself and not the setter, so a loaded value has to be
// brought into range here.
void UIImage::onLoaded() { fillAmount_ = std::clamp(fillAmount_, 0.0f, 1.0f); }

void UIImage::draw(UIDrawContext& ctx) const {
    const UIRect& r = rect();
    Vec2 lo = r.localMin(), hi = r.localMax();
    const SpriteKind kind = sprite_.kind();
    if (preserveAspect) {
        if (kind == SpriteKind::Icon) fitAspect(lo, hi, 1.0f);
        if (kind == SpriteKind::Picture && sprite_.data()->texture.height > 0)
            fitAspect(lo, hi, float(sprite_.data()->texture.width) / float(sprite_.data()->texture.height));
    }
    const ScreenFrame f = ScreenFrame::of(ctx.frame);
    const PixelRect full = f.unturned(lo, hi);
    if (full.empty()) return;

    // Without a fill method the stored amount is ignored, so even an amount of 0 draws the whole
    // image.
    const float amount = fillMethod == FillMethod::None ? 1.0f : fillAmount_;
    if (amount <= 0) return;
    PixelRect visible = full;
    UIRadialFill radial;
    switch (fillMethod) {
        case FillMethod::None: break;
        case FillMethod::Horizontal:
            // At 200 pixels and an amount of 0.25, 50 are visible; origin 1 moves their left edge
            // 150 pixels along, so the fill grows from the right.
            visible.w = full.w * amount;
            if (fillOrigin == 1) visible.x = full.x + full.w - visible.w;
            break;
        case FillMethod::Vertical:
            visible.h = full.h * amount;
            if (fillOrigin == 1) visible.y = full.y + full.h - visible.h;
            break;
        case FillMethod::Radial: {
            static const float kStart[] = {270, 0, 90, 180};  // bottom, right, top, left
            radial.amount = amount;
            // The clamp keeps an out-of-range origin inside the table: 7 counts as 3, which starts
            // at 180.
            radial.start = kStart[std::clamp(fillOrigin, 0, 3)];
            radial.clockwise = fillClockwise;
            break;
        }
    }

    // The smaller scale serves both directions, so corners and rings keep one even width when the
    // object is stretched unevenly.
    const float unitToPixel = std::min(f.sx, f.sy);
    UIDrawKind drawKind = UIDrawKind::RoundedRect;
    switch (kind) {
        case SpriteKind::Rect:
        case SpriteKind::Rounded: drawKind = UIDrawKind::RoundedRect; break;
        case SpriteKind::Circle: drawKind = UIDrawKind::Ellipse; break;
        case SpriteKind::Ring: drawKind = UIDrawKind::Ring; break;
        case SpriteKind::Icon: drawKind = UIDrawKind::Icon; break;
        case SpriteKind::Picture: drawKind = UIDrawKind::Image; break;
    }
    const UIAtlas::Region* icon = nullptr;
    if (kind == SpriteKind::Icon) {
        icon = iconRegion(ctx.atlas, *sprite_.data()->icon, iconRasterSize(std::max(full.w, full.h)));
        if (!icon) {
            ctx.atlasFull = true;
            return;
        }
    }

    UIDrawItem& item = ctx.add(drawKind);
    // rect stays the whole shape and visible is the filled part of it. A radial fill leaves the
    // two equal and is carried by radial alone.
    item.rect = full;
    item.visible = visible;
    item.radial = radial;
    item.color = ctx.tinted(color);
    // Half the shorter side is the limit: a radius of 24 at 2 pixels per unit would be 48, but a
    // bar 60 pixels high gets 30.
    if (kind == SpriteKind::Rounded)
        item.radius = std::min(cornerRadius * unitToPixel, std::min(full.w, full.h) * 0.5f);
    if (kind == SpriteKind::Ring) item.thickness = std::min(thickness * unitToPixel, std::min(full.w, full.h) * 0.5f);
    if (icon) {
        item.texture = kUIAtlasTexture;
        item.texels = {float(icon->x), float(icon->y), float(icon->w), float(icon->h)};
    }
    if (kind == SpriteKind::Picture) {
        const UITexture& t = sprite_.data()->texture;
        item.texture = t.id;
        ctx.useTexture(t);
        item.texels = {0, 0, float(t.width), float(t.height)};
    }
}

bool UIImage::hitsLocalPoint(Vec2 p) const {
    if (!UIGraphic::hitsLocalPoint(p)) return false;
    const SpriteKind kind = sprite_.kind();
    if (kind != SpriteKind::Circle && kind != SpriteKind::Ring) return true;
    // Round shapes catch the pointer only inside the ellipse.
    const UIRect& r = rect();
    const Vec2 lo = r.localMin(), hi = r.localMax();
    const Vec2 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    if (!(half.x > 0 && half.y > 0)) return false;
    // Dividing by the half size turns the ellipse into a unit circle. With halves of 50 and 20, a
    // point 30 across and 16 up gives 0.36 + 0.64 = 1, which is on the edge and still counts.
    const Vec2 q = (p - centre) / half;
    return glm::dot(q, q) <= 1.0f;
}

void UIImage::dump(nlohmann::json& e) const {
    e["image"] = {{"sprite", sprite_.valid() ? nlohmann::json(sprite_.name()) : nlohmann::json(nullptr)},
                  {"fillAmount", fillAmount_},
                  {"color", {color.r, color.g, color.b, color.a}}};
}

}  // namespace fb
