/*
 * Sweeps a profile around the Y axis into a MeshBuilder. Texture v comes from the length walked
 * along the profile and u from the angle. The profile is cut at its corners into patches, and each
 * patch joins neighbouring rings with quads. appendArc supplies rounded stretches of a profile.
 */
#include "engine/render/lathe.hpp"

#include <cmath>

#include "engine/render/mesh_builder.hpp"

namespace fb {

LatheOptions aroundY(int segments, bool loop) {
    LatheOptions o;
    o.segments = segments;
    o.loop = loop;
    return o;
}

// The profile must hold at least one point; a single point without looping adds no triangles.
void addLathe(MeshBuilder& b, std::vector<ProfilePoint> profile, const LatheOptions& opt) {
    if (opt.loop) {
        ProfilePoint closing = profile.front();
        profile.push_back(closing);
    }
    const std::size_t count = profile.size();
    std::vector<float> v(count, 0.0f);
    for (std::size_t j = 1; j < count; ++j)
        v[j] = v[j - 1] + glm::length(Vec2(profile[j].r - profile[j - 1].r, profile[j].y - profile[j - 1].y));
    // Lengths of 1 and 3 give v of 0, 0.25 and 1. A profile of no length divides by 1 instead of
    // 0.
    const float total = v.back() > 0 ? v.back() : 1.0f;

    const int segs = opt.segments;
    std::vector<float> cosA(segs), sinA(segs);
    for (int i = 0; i < segs; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * i / segs;
        cosA[i] = static_cast<float>(std::cos(a));
        sinA[i] = static_cast<float>(std::sin(a));
    }

    std::size_t start = 0;
    while (start + 1 < count) {
        // The corner's ring is emitted twice, ending one patch and starting the next: five points
        // with a corner at index 2 give 0 to 2 and 2 to 4.
        std::size_t end = start + 1;
        while (end + 1 < count && !profile[end].corner) ++end;

        b.beginPatch();
        std::vector<std::uint32_t> prevRow, row;
        for (std::size_t j = start; j <= end; ++j) {
            const ProfilePoint& p = profile[j];
            const bool weldable = !(p.r == 0.0f && p.sharp);
            row.clear();
            // One vertex more than there are segments, so the last column sits on the first but
            // has u of 1 instead of 0.
            for (int i = 0; i <= segs; ++i) {
                const int k = i % segs;  // the seam column repeats column 0 exactly
                const float s = opt.radialScale ? opt.radialScale(2.0f * kPi * k / segs, p.r) : 1.0f;
                const float r = p.r * s;
                const Vec3 pos(r * cosA[k], p.y, -r * sinA[k]);
                const std::uint32_t vert = b.addVertex(pos, Vec2(float(i) / segs, v[j] / total), weldable);
                if (opt.shape >= 0) {
                    // The radial offset takes the same factor as the ring; the height offset does
                    // not.
                    const float dr = p.delta.x * s;
                    b.setDelta(opt.shape, vert, Vec3(dr * cosA[k], p.delta.y, -dr * sinA[k]));
                }
                row.push_back(vert);
            }
            if (!prevRow.empty())
                for (int i = 0; i < segs; ++i) b.addQuad(prevRow[i], prevRow[i + 1], row[i + 1], row[i]);
            prevRow.swap(row);
        }
        start = end;
    }
}

// Steps must be above zero, as it divides the angle. Skipping the first point avoids a duplicate
// when the profile already ends there.
void appendArc(std::vector<ProfilePoint>& out, float cr, float cy, float radius, float a0, float a1, int steps,
               bool skipFirst) {
    for (int k = skipFirst ? 1 : 0; k <= steps; ++k) {
        const float a = a0 + (a1 - a0) * float(k) / steps;
        // Quarter turns land exactly, so an arc meets straight runs without a sliver.
        auto snap = [](float x) {
            return std::abs(x) < 1e-6f ? 0.0f : std::abs(std::abs(x) - 1) < 1e-6f ? std::copysign(1.0f, x) : x;
        };
        ProfilePoint p;
        p.r = cr + radius * snap(std::cos(a));
        p.y = cy + radius * snap(std::sin(a));
        out.push_back(p);
    }
}

}  // namespace fb
