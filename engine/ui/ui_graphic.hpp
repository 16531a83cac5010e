#pragma once
// Something a UI object shows: an image or a text label. A graphic draws
// itself into the frame's draw list and, when it is a raycast target, catches
// the pointer (presses, and the "pointer over UI" query). Its colour's alpha
// is its opacity, which fade tweens animate.
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui_draw_list.hpp"
#include "engine/ui/ui_geometry.hpp"

namespace fb {

class UIAtlas;
class UIRect;

// What a graphic needs to draw itself.
struct UIDrawContext {
    UIDrawList& list;
    UIAtlas& atlas;
    Affine2 frame;  // the object's own canvas units to pixels
    Color tint{1, 1, 1, 1};
    bool clipped = false;
    PixelRect clip;
    bool atlasFull = false;  // set when a letter or icon found no room in the atlas

    // A new item with the clip and the frame's turn filled in.
    UIDrawItem& add(UIDrawKind kind);
    // Lists a texture an item uses (once), so the renderer finds it.
    void useTexture(const UITexture& t);
    Color tinted(const Color& c) const { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }
};

class UIGraphic : public Component, public Fadeable {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    const Color& getColor() const { return color; }
    void setColor(const Color& c) { color = c; }
    float opacity() const override { return color.a; }
    void setOpacity(float a) override { color.a = a; }

    virtual void draw(UIDrawContext& ctx) const = 0;
    // Whether a point in the object's own canvas units hits the graphic
    // (by default: anywhere in its rectangle).
    virtual bool hitsLocalPoint(Vec2 local) const;

protected:
    const UIRect& rect() const;
};

}  // namespace fb
