/*
 * Describes icons as signed distance functions and turns them into RGBA pixels. A shape takes a
 * point in a square from -1 to 1, y up, and returns a distance that is negative inside. Small
 * primitives are joined with unite() and cut() into the built-in icons, which fill the registry on
 * its first use; registerIcon() appends to the same registry. rasteriseIcon() samples a shape at
 * each texel centre and converts distance to alpha.
 */
#include "engine/ui/icons.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <stdexcept>

namespace fb {

namespace icon_shapes {

float circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

float box(Vec2 p, Vec2 c, Vec2 half) {
    // Each component is how far the point lies past that side, negative within it. Outside, the
    // positive parts form the distance: half (2, 1) and point (5, 5) give (3, 4), so 5. Inside,
    // the larger component is the nearest side: the centre gives -1.
    const Vec2 d = glm::abs(p - c) - half;
    return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.0f);
}

// Shrinks the box by r and grows it back, which rounds the corners but keeps the outer size. r
// must not exceed the smaller half side.
float roundBox(Vec2 p, Vec2 c, Vec2 half, float r) { return box(p, c, half - Vec2(r)) - r; }

// A line from a to b with round ends, r thick on either side.
float capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    // The nearest position along the segment, 0 at a and 1 at b; clamping makes the round ends.
    // The points must differ, or this divides by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

float triangle(Vec2 p, Vec2 p0, Vec2 p1, Vec2 p2) {
    const Vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    const Vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    const Vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
    const Vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
    const Vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
    // The winding sign lets the corners come in either order.
    const float s = (e0.x * e2.y - e0.y * e2.x) < 0 ? -1.0f : 1.0f;
    // x keeps the smallest squared distance to an edge, y the smallest side test, which is
    // positive only when the point is inside all three edges.
    const Vec2 d = glm::min(glm::min(Vec2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                                     Vec2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                            Vec2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -std::sqrt(d.x) * (d.y < 0 ? -1.0f : 1.0f);
}

// A band of width w along the circle of radius r, leaving out the sector
// from gapFrom to gapTo degrees (counter-clockwise); the ends are round.
float arc(Vec2 p, float r, float w, float gapFrom, float gapTo) {
    float a = std::atan2(p.y, p.x) * 180.0f / kPi;
    if (a < 0) a += 360;
    // A gap with gapFrom above gapTo runs through 0 degrees: 350 to 20 holds both 355 and 10.
    const bool inGap = gapFrom <= gapTo ? (a > gapFrom && a < gapTo) : (a > gapFrom || a < gapTo);
    if (!inGap) return std::fabs(glm::length(p) - r) - w * 0.5f;
    auto end = [&](float deg) { return Vec2(std::cos(deg * kPi / 180), std::sin(deg * kPi / 180)) * r; };
    // Inside the gap the nearest part of the band is one of its two end discs.
    return std::min(glm::length(p - end(gapFrom)), glm::length(p - end(gapTo))) - w * 0.5f;
}

float star5(Vec2 p, float r, float inner) {
    const Vec2 k1(0.809016994375f, -0.587785252292f);
    const Vec2 k2(-k1.x, k1.y);
    // Mirror folds bring all five points of the star onto one half point, so a single edge is left
    // to measure.
    p.x = std::fabs(p.x);
    p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
    p.x = std::fabs(p.x);
    p.y -= r;
    // The edge runs from the tip, now at the origin, to the inner corner, which lies r * inner
    // from the centre: 0.9 * 0.45 = 0.405 for the star icon.
    const Vec2 ba = inner * Vec2(-k1.y, k1.x) - Vec2(0, 1);
    const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
    const float side = p.y * ba.x - p.x * ba.y;
    return glm::length(p - ba * h) * (side < 0 ? -1.0f : 1.0f);
}

float unite(float a, float b) { return std::min(a, b); }
// Inside a and outside b. The sign is exact, but away from the edges the size may fall short of
// the true distance.
float cut(float a, float b) { return std::max(a, -b); }

// Turns the point counter-clockwise, so a shape sampled through it appears turned the other way.
Vec2 rotate(Vec2 p, float degrees) {
    const float c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

}  // namespace icon_shapes

namespace {

using namespace icon_shapes;

// A phone outline: the body of the vibrate icons.
float phone(Vec2 p) {
    const float body = roundBox(p, {0, 0}, {0.32f, 0.62f}, 0.12f);
    const float screen = box(p, {0, 0.02f}, {0.2f, 0.44f});
    return cut(body, screen);
}

float slash(Vec2 p, float r) { return capsule(p, {-0.72f, 0.72f}, {0.72f, -0.72f}, r); }

std::deque<IconGlyph>& glyphs() {
    // A deque, because push_back leaves existing elements in place: pointers handed out by
    // findIcon() survive later registrations.
    static std::deque<IconGlyph> all = [] {
        std::deque<IconGlyph> g;
        // The number stored with each icon is its position in the registry, taken before the push.
        auto add = [&](const char* name, IconShape d) { g.push_back({name, int(g.size()), std::move(d)}); };
        add("home", [](Vec2 p) {
            const float roof = triangle(p, {-0.9f, 0.02f}, {0.9f, 0.02f}, {0, 0.86f});
            const float body = box(p, {0, -0.4f}, {0.58f, 0.45f});
            const float door = box(p, {0, -0.55f}, {0.16f, 0.31f});
            return cut(unite(roof, body), door);
        });
        add("replay", [](Vec2 p) {
            // An arrow running counter-clockwise round the circle, its head at the gap.
            const float ring = arc(p, 0.6f, 0.2f, 60, 115);
            const float a = 60 * kPi / 180;
            const Vec2 e(std::cos(a) * 0.6f, std::sin(a) * 0.6f);
            // Tangent and radius at the 60 degree end. The head's tip reaches 0.34 along the
            // tangent to about 90 degrees, short of the band's other end at 115.
            const Vec2 along(-std::sin(a), std::cos(a)), out(std::cos(a), std::sin(a));
            const float head =
                triangle(p, e + along * 0.34f, e - along * 0.04f + out * 0.3f, e - along * 0.04f - out * 0.3f);
            return unite(ring, head);
        });
        add("vibrate_on", [](Vec2 p) {
            float d = phone(p);
            for (float side : {-1.0f, 1.0f}) {
                d = unite(d, capsule(p, {side * 0.55f, -0.3f}, {side * 0.55f, 0.3f}, 0.065f));
                d = unite(d, capsule(p, {side * 0.78f, -0.17f}, {side * 0.78f, 0.17f}, 0.065f));
            }
            return d;
        });
        add("vibrate_off", [](Vec2 p) {
            // The wider slash clears a strip first, leaving 0.17 - 0.075 = 0.095 of space on each
            // side of the drawn one.
            return unite(cut(phone(p), slash(p, 0.17f)), slash(p, 0.075f));
        });
        add("settings", [](Vec2 p) {
            float d = circle(p, {0, 0}, 0.6f);
            // Eight teeth, 45 degrees apart. Each spans radius 0.52 to 0.92, so it overlaps the
            // 0.6 disc and leaves no seam.
            for (int k = 0; k < 8; ++k) d = unite(d, roundBox(rotate(p, -45.0f * k), {0, 0.72f}, {0.15f, 0.2f}, 0.05f));
            return cut(d, circle(p, {0, 0}, 0.25f));
        });
        add("close", [](Vec2 p) {
            return unite(capsule(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.13f),
                         capsule(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.13f));
        });
        add("no_ads", [](Vec2 p) {
            // The absolute value turns a filled shape into an outline: this ring covers radius
            // 0.725 to 0.875.
            const float ring = std::fabs(circle(p, {0, 0}, 0.8f)) - 0.075f;
            const float screen = std::fabs(roundBox(p, {0, 0}, {0.45f, 0.32f}, 0.08f)) - 0.05f;
            const float play = triangle(p, {-0.1f, -0.15f}, {-0.1f, 0.15f}, {0.16f, 0});
            return unite(unite(ring, slash(p, 0.075f)), cut(unite(screen, play), slash(p, 0.17f)));
        });
        add("play", [](Vec2 p) {
            // Subtracting a constant grows the triangle by that much and rounds its corners.
            return triangle(p, {-0.42f, -0.62f}, {-0.42f, 0.62f}, {0.66f, 0}) - 0.06f;
        });
        // Arrows point right; the left one is its mirror image.
        auto arrow = [](Vec2 q) {
            const float shaft = capsule(q, {-0.65f, 0}, {0.2f, 0}, 0.12f);
            const float head = triangle(q, {0.75f, 0}, {0.1f, 0.55f}, {0.1f, -0.55f}) - 0.04f;
            return unite(shaft, head);
        };
        add("arrow_left", [arrow](Vec2 p) { return arrow(Vec2(-p.x, p.y)); });
        add("arrow_right", arrow);
        add("star", [](Vec2 p) {
            // Adding to y lowers the star by 0.08, which centres it: the top tip sits at 0.82 and
            // the lower tips near -0.81.
            return star5(Vec2(p.x, p.y + 0.08f), 0.9f, 0.45f);
        });
        add("check", [](Vec2 p) {
            return unite(capsule(p, {-0.6f, 0.0f}, {-0.2f, -0.45f}, 0.13f),
                         capsule(p, {-0.2f, -0.45f}, {0.62f, 0.5f}, 0.13f));
        });
        return g;
    }();
    return all;
}

}  // namespace

void registerIcon(std::string name, IconShape distance) {
    // The lookup fills the registry first, so built-in names count as taken too, and a duplicate
    // throws before anything is added.
    if (findIcon(name)) throw std::logic_error("icon \"" + name + "\" is registered twice");
    glyphs().push_back({std::move(name), int(glyphs().size()), std::move(distance)});
}

// Returns a pointer into the registry, or null for an unknown name.
const IconGlyph* findIcon(std::string_view name) {
    for (const IconGlyph& g : glyphs())
        if (g.name == name) return &g;
    return nullptr;
}

std::vector<std::string> iconNames() {
    std::vector<std::string> names;
    for (const IconGlyph& g : glyphs()) names.push_back(g.name);
    std::sort(names.begin(), names.end());
    return names;
}

// stride is in bytes and may exceed size * 4, so an icon can be drawn into part of a larger image;
// bytes beyond each row's texels stay untouched.
void rasteriseIcon(const IconGlyph& icon, int size, std::uint8_t* rgba, std::size_t stride) {
    if (size <= 0) return;
    const float texel = 2.0f / size;  // icon units per texel
    for (int row = 0; row < size; ++row) {
        std::uint8_t* out = rgba + stride * row;
        for (int col = 0; col < size; ++col) {
            // Samples texel centres, with row 0 at the top. At size 4 a texel is 0.5 units, so the
            // first sample is (-0.75, 0.75).
            const Vec2 p((col + 0.5f) * texel - 1, 1 - (row + 0.5f) * texel);
            // Coverage from the distance: a one-texel ramp across the edge.
            const float cover = std::clamp(0.5f - icon.distance(p) / texel, 0.0f, 1.0f);
            // White even where alpha is 0, so tinting works by multiplication and filtering brings
            // in no dark fringe.
            out[col * 4 + 0] = out[col * 4 + 1] = out[col * 4 + 2] = 255;
            // A centre exactly on the edge has cover 0.5 and alpha 128; a quarter texel inside
            // gives 0.75 and 191.
            out[col * 4 + 3] = static_cast<std::uint8_t>(std::lround(cover * 255));
        }
    }
}

}  // namespace fb
