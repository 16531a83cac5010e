#pragma once
// A UI image ("image"): a sprite (a shape, an icon or a picture) tinted by
// its colour, optionally only partly filled (progress bars, radial timers).
//
//   {"type": "image", "sprite": "rounded", "cornerRadius": 40, "color": "#ffd166"}
//   {"type": "image", "sprite": "icon/home", "color": [1, 1, 1]}
//   {"type": "image", "sprite": "rect", "fillMethod": "horizontal", "fillAmount": 0.25}
//
// Without a sprite it is a plain rectangle. Fills: "none", "horizontal"
// (fillOrigin 0 left, 1 right), "vertical" (0 bottom, 1 top), "radial"
// (0 bottom, 1 right, 2 top, 3 left; fillClockwise). Fades animate the
// colour's alpha. State dump key "image": {"sprite", "fillAmount", "color"}.
#include "engine/fields/class_info.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/ui_graphic.hpp"

namespace fb {

enum class FillMethod { None, Horizontal, Vertical, Radial };
extern const EnumNames<FillMethod> kFillMethodNames;
template <>
struct FieldTraits<FillMethod> : EnumFieldTraits<FillMethod, kFillMethodNames> {};

class UIImage : public UIGraphic {
    FB_COMPONENT(UIImage, "image")
public:
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;  // pictures and icons keep their shape inside the rect
    float cornerRadius = 24;      // "rounded": canvas units
    float thickness = 12;         // "ring": canvas units

    const Sprite& sprite() const { return sprite_; }
    void setSprite(const Sprite& s) { sprite_ = s; }
    float fillAmount() const { return fillAmount_; }
    // Kept within 0..1.
    void setFillAmount(float f);

    void draw(UIDrawContext& ctx) const override;
    bool hitsLocalPoint(Vec2 local) const override;
    void dump(nlohmann::json& objectEntry) const override;

protected:
    void onLoaded() override;

private:
    Sprite sprite_;
    float fillAmount_ = 1;
};

}  // namespace fb
