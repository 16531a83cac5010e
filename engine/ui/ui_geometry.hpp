#pragma once
// Flat geometry of the user interface: rectangles in screen pixels and the
// 2D affine maps that take a UI object's own canvas units to pixels.
// Screen pixels count from the bottom-left corner, y up.
#include <algorithm>
#include <cmath>

#include "engine/core/math.hpp"

namespace fb {

struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size

    static PixelRect fromCorners(Vec2 a, Vec2 b) {
        const Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + w, y + h}; }
    Vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool empty() const { return !(w > 0 && h > 0); }
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    PixelRect intersect(const PixelRect& o) const {
        const Vec2 lo = glm::max(min(), o.min()), hi = glm::min(max(), o.max());
        return {lo.x, lo.y, std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y)};
    }
    bool operator==(const PixelRect&) const = default;
};

// p -> x * p.x + y * p.y + origin. Built from a transform's local-to-world
// matrix: UI world space is screen pixels, so this maps an object's local
// canvas units onto the screen.
struct Affine2 {
    Vec2 x{1, 0}, y{0, 1}, origin{0};

    static Affine2 fromMatrix(const Mat4& m) { return {Vec2(m[0]), Vec2(m[1]), Vec2(m[3])}; }
    static Affine2 scaleAbout(Vec2 centre, float s) { return {{s, 0}, {0, s}, centre * (1 - s)}; }

    Vec2 apply(Vec2 p) const { return x * p.x + y * p.y + origin; }
    Vec2 applyVector(Vec2 v) const { return x * v.x + y * v.y; }
    // This map followed by `outer`.
    Affine2 then(const Affine2& outer) const {
        return {outer.applyVector(x), outer.applyVector(y), outer.apply(origin)};
    }
    float determinant() const { return x.x * y.y - y.x * x.y; }
    bool invertible() const { return std::fabs(determinant()) > 1e-12f; }
    Affine2 inverse() const {
        const float d = determinant();
        const Vec2 ix{y.y / d, -x.y / d}, iy{-y.x / d, x.x / d};
        Affine2 r{ix, iy, {0, 0}};
        r.origin = -r.applyVector(origin);
        return r;
    }
    // The axis-aligned box around the image of a local rectangle.
    PixelRect bounds(Vec2 lo, Vec2 hi) const {
        const Vec2 a = apply(lo), b = apply({hi.x, lo.y}), c = apply(hi), d = apply({lo.x, hi.y});
        return PixelRect::fromCorners(glm::min(glm::min(a, b), glm::min(c, d)), glm::max(glm::max(a, b), glm::max(c, d)));
    }
};

// An affine map taken apart the way the draw list describes quads: a pivot
// point on the screen, a turn about it, and a scale along the turned axes.
// A local point p lands at pivot + R(angle) * (p.x * sx, p.y * sy).
struct ScreenFrame {
    Vec2 pivot{0};
    float sx = 1, sy = 1;
    float angle = 0;  // degrees, counter-clockwise

    static ScreenFrame of(const Affine2& a) {
        ScreenFrame f;
        f.pivot = a.origin;
        f.sx = glm::length(a.x);
        f.sy = glm::length(a.y);
        f.angle = (a.x.x == 0 && a.x.y == 0) ? 0.0f : std::atan2(a.x.y, a.x.x) * 180.0f / kPi;
        // Snap turns that are only rounding noise, so upright UI stays pixel-aligned.
        if (std::fabs(f.angle) < 1e-4f) f.angle = 0;
        return f;
    }
    // The rectangle that a local rectangle covers before the turn.
    PixelRect unturned(Vec2 lo, Vec2 hi) const {
        return PixelRect::fromCorners(pivot + Vec2(lo.x * sx, lo.y * sy), pivot + Vec2(hi.x * sx, hi.y * sy));
    }
};

}  // namespace fb
