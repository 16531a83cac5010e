#pragma once
// What one frame shows, as plain data: the renderer draws a RenderList and
// knows nothing of scenes. Whoever walks the scene (renderers, particle
// emitters, the UI canvas) fills one of these every frame; clear() keeps the
// vectors' capacity so a steady frame allocates nothing.
//
// Colours are sRGB as an artist picks them (fb::Color, alpha linear); the
// renderer lights in linear space and writes sRGB.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/image.hpp"
#include "engine/render/mesh_data.hpp"
#include "engine/render/mesh_instance.hpp"

namespace fb {

struct RenderCamera {
    Mat4 view{1};        // world to camera; the camera looks along its -Z
    Mat4 projection{1};  // camera to clip space

    // A camera at `eye` looking at `target`, with a vertical field of view in degrees.
    static RenderCamera lookAt(const Vec3& eye, const Vec3& target, const Vec3& up, float fovYDegrees,
                               float aspect, float nearPlane = 0.05f, float farPlane = 200.0f);
    Vec3 position() const;
};

// Perspective projection with a vertical field of view in degrees.
Mat4 perspectiveProjection(float fovYDegrees, float aspect, float nearPlane, float farPlane);

// The one key light, far away like the sun.
struct KeyLight {
    Vec3 direction{-0.35f, -1.0f, -0.45f};  // the way the light travels; need not be unit length
    Color color{1.0f, 0.97f, 0.92f};
    float intensity = 1.0f;
    bool shadows = true;
    float shadowSoftness = 0.05f;  // blur radius of a shadow's edge in world units
    float shadowStrength = 0.8f;   // how much of the key light a shadow takes away
};

// Hemisphere ambient: surfaces facing up see the sky colour, facing down the ground's.
struct AmbientLight {
    Color sky{0.82f, 0.88f, 1.0f};
    Color ground{0.62f, 0.56f, 0.52f};
    float intensity = 0.5f;
};

// Behind everything: a vertical gradient from the top of the screen to the bottom
// (equal colours for a solid backdrop).
struct Backdrop {
    Color top{0.93f, 0.95f, 1.0f};
    Color bottom{0.80f, 0.84f, 0.93f};
};

struct Material {
    Color baseColor{1, 1, 1, 1};  // alpha below 1 draws the item as see-through
    float roughness = 0.55f;      // 0 glossy, 1 matte
    ImagePtr texture;             // multiplied with baseColor, sampled with the mesh's uvs
    bool transparent = false;     // blend even at alpha 1 (a fading item)
    bool castsShadow = true;
    // Shows nothing but the shadows that fall on it: a floor that lets the
    // backdrop through.
    bool shadowCatcher = false;
    bool doubleSided = false;     // draw back faces too (a plane seen from below)
};

// One mesh drawn once. Give either `mesh` (shared, uploaded once) or
// `instance` (an object's own geometry: blend-shape weights or rewritten
// positions; uploaded again only when its revision changes).
struct DrawItem {
    MeshPtr mesh;
    std::shared_ptr<const MeshInstance> instance;
    Mat4 model{1};
    Material material;
};

// A camera-facing soft round sprite: one particle.
struct Billboard {
    Vec3 position{0};
    float size = 0.1f;      // diameter in world units
    Color color{1, 1, 1, 1};
    float additive = 0.0f;  // 0 blends over what is behind, 1 adds light (sparks, glow)
};

// A 2D primitive in screen pixels, (0, 0) at the bottom-left, y up, drawn in
// list order over the 3D scene: UI panels, buttons, icons, text glyphs.
struct ScreenQuad {
    enum class Shape : std::uint8_t { Rect, Ellipse, Ring };
    Vec2 min{0}, max{0};      // corners before rotation
    Color color{1, 1, 1, 1};  // tint; the texture (if any) is multiplied by it
    Shape shape = Shape::Rect;
    float cornerRadius = 0;   // pixels, for Rect
    float thickness = 0;      // pixels, for Ring: the band inside the ellipse's outline
    float rotation = 0;       // degrees counter-clockwise about the centre
    ImagePtr texture;         // e.g. a sprite, or a glyph atlas made with Image::fromCoverage
    Vec4 uv{0, 0, 1, 1};      // texture rectangle: u0, v0 (top-left), u1, v1 (bottom-right)

    // Cut-outs, for fill bars, pie fills and masks. Only the part of the
    // shape inside `visibleMin`..`visibleMax` (the same frame as min and max,
    // before rotation) shows, and of that only what lies inside the screen
    // box `clipMin`..`clipMax`. A radial fill keeps the sector that starts
    // `fillStart` degrees counter-clockwise from +x about the centre and
    // sweeps `fillAmount` of a full turn, clockwise or not.
    Vec2 visibleMin{-1e9f}, visibleMax{1e9f};
    Vec2 clipMin{-1e9f}, clipMax{1e9f};
    float fillAmount = 1;
    float fillStart = 270;
    bool fillClockwise = true;
};

struct RenderList {
    RenderCamera camera;
    KeyLight light;
    AmbientLight ambient;
    Backdrop backdrop;
    std::vector<DrawItem> items;
    std::vector<Billboard> billboards;
    std::vector<ScreenQuad> screenQuads;

    void clear() {
        items.clear();
        billboards.clear();
        screenQuads.clear();
    }
};

}  // namespace fb
