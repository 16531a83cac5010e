#pragma once
// What the user interface puts on the screen in one frame, as a plain list
// for the renderer: no GL here, nothing to call back.
//
// Items come in draw order (later on top). Every item is a quad given by its
// unturned rectangle in screen pixels (bottom-left origin, y up) and a turn of
// `angle` degrees counter-clockwise about `pivot`:
//
//   corner_on_screen = pivot + R(angle) * (corner - pivot)
//
// Almost all UI is upright (angle 0); a dial turning its knob is the usual
// exception. Shapes are drawn over the whole of `rect`, but only the part
// inside `visible` (same unturned frame; this is how horizontal and vertical
// fills arrive) and, when `clipped`, inside the screen-space box `clip`
// (masks). A radial fill keeps the sector that starts at `radial.start`
// degrees (counter-clockwise from +x, about the rect's centre) and sweeps
// `radial.amount` of a full turn, clockwise or not.
//
// Colours are sRGB with straight (not premultiplied) alpha. Textured kinds
// multiply the texel by the colour; the UI atlas holds white shapes whose
// alpha is the coverage, so the colour is the ink.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ui/ui_geometry.hpp"

namespace fb {

enum class UIDrawKind {
    RoundedRect,  // solid, corners of `radius` pixels (0: a plain rectangle)
    Ellipse,      // solid, filling `rect`
    Ring,         // an elliptic band `thickness` pixels wide, inside `rect`
    Icon,         // an icon glyph from the UI atlas (texture kUIAtlasTexture)
    Image,        // a picture (a PNG sprite) in its own texture
    Glyph,        // a letter from the UI atlas
};
const char* uiDrawKindName(UIDrawKind k);

// An RGBA8 image the renderer uploads: rows from the top of the picture down,
// 4 bytes a pixel. `version` changes whenever the pixels or the size change,
// so the renderer re-uploads when it differs from what it has.
struct UITexture {
    int id = 0;
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint64_t version = 0;
};

// Texture ids: 0 no texture, 1 the UI atlas (icons and letters), 2 and up pictures.
inline constexpr int kNoTexture = 0;
inline constexpr int kUIAtlasTexture = 1;

struct UIRadialFill {
    float amount = 1;   // 1: the whole shape
    float start = 270;  // degrees counter-clockwise from +x; 270 starts at the bottom
    bool clockwise = true;
};

struct UIDrawItem {
    UIDrawKind kind = UIDrawKind::RoundedRect;
    PixelRect rect;        // unturned, pixels
    float angle = 0;       // degrees counter-clockwise about pivot
    Vec2 pivot{0};
    float radius = 0;      // RoundedRect: corner radius in pixels (at most half the shorter side)
    float thickness = 0;   // Ring: band width in pixels
    Color color;           // sRGB, straight alpha
    PixelRect visible;     // the part of `rect` drawn (equals rect when nothing is cut away)
    UIRadialFill radial;
    bool clipped = false;  // true: draw only inside `clip`
    PixelRect clip;        // screen space
    int texture = kNoTexture;
    // Textured kinds: the texture region in texels, and the same region
    // normalised to 0..1. The region's top row (uv.y) shows at the rect's top
    // edge: rows count down from the top of the picture as in UITexture.
    PixelRect texels;
    PixelRect uv;
};

struct UIDrawList {
    Vec2 screen{0};                   // pixels
    std::vector<UIDrawItem> items;    // in draw order
    // Every texture an item refers to, the atlas first. Owned by the UI; valid
    // until the next list is built.
    std::vector<const UITexture*> textures;

    const UITexture* texture(int id) const {
        for (const UITexture* t : textures)
            if (t->id == id) return t;
        return nullptr;
    }
};

}  // namespace fb
