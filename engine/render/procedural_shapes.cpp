#include "engine/render/procedural_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/mesh_builder.hpp"

namespace fb {

namespace {

// ---------------------------------------------------------------------------
// Surfaces of revolution. A profile is a line of (radius, height) points; it
// is swept once around the Y axis. Outward is on the right of the direction
// the profile walks in (up the outside, inwards across a top). A point with
// radius 0 is a pole.

struct ProfilePoint {
    float r = 0, y = 0;
    // The surface folds here: this point ends one smooth patch and starts the next.
    bool corner = false;
    // A pole whose triangles keep their own normals (the tip of a cone).
    bool sharp = false;
    // Offset of this point in blend shape 0, as (radius, height).
    Vec2 delta{0};
};

struct LatheOptions {
    int segments = 32;
    // The profile's end joins its start (a torus, a pipe); no corners then.
    bool loop = false;
    // With a shape index, each point's delta is written into that shape.
    int shape = -1;
    // Pulls a ring out of round (the square pop-it cell); factor on the radius.
    std::function<float(float angle, float r)> radialScale;
};

LatheOptions aroundY(int segments, bool loop = false) {
    LatheOptions o;
    o.segments = segments;
    o.loop = loop;
    return o;
}

void addLathe(MeshBuilder& b, std::vector<ProfilePoint> profile, const LatheOptions& opt) {
    if (opt.loop) {
        ProfilePoint closing = profile.front();
        profile.push_back(closing);
    }
    const std::size_t count = profile.size();
    std::vector<float> v(count, 0.0f);
    for (std::size_t j = 1; j < count; ++j)
        v[j] = v[j - 1] + glm::length(Vec2(profile[j].r - profile[j - 1].r, profile[j].y - profile[j - 1].y));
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
        std::size_t end = start + 1;
        while (end + 1 < count && !profile[end].corner) ++end;

        b.beginPatch();
        std::vector<std::uint32_t> prevRow, row;
        for (std::size_t j = start; j <= end; ++j) {
            const ProfilePoint& p = profile[j];
            const bool weldable = !(p.r == 0.0f && p.sharp);
            row.clear();
            for (int i = 0; i <= segs; ++i) {
                const int k = i % segs;  // the seam column repeats column 0 exactly
                const float s = opt.radialScale ? opt.radialScale(2.0f * kPi * k / segs, p.r) : 1.0f;
                const float r = p.r * s;
                const Vec3 pos(r * cosA[k], p.y, -r * sinA[k]);
                const std::uint32_t vert = b.addVertex(pos, Vec2(float(i) / segs, v[j] / total), weldable);
                if (opt.shape >= 0) {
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

// Points on an arc around (cr, cy) from angle a0 to a1 (radians), both ends included.
void appendArc(std::vector<ProfilePoint>& out, float cr, float cy, float radius, float a0, float a1, int steps,
               bool skipFirst = false) {
    for (int k = skipFirst ? 1 : 0; k <= steps; ++k) {
        const float a = a0 + (a1 - a0) * float(k) / steps;
        // Quarter turns land exactly, so an arc meets straight runs without a sliver.
        auto snap = [](float x) { return std::abs(x) < 1e-6f ? 0.0f : std::abs(std::abs(x) - 1) < 1e-6f ? std::copysign(1.0f, x) : x; };
        ProfilePoint p;
        p.r = cr + radius * snap(std::cos(a));
        p.y = cy + radius * snap(std::sin(a));
        out.push_back(p);
    }
}

// ---------------------------------------------------------------------------
// Rounded boxes. Each face is a grid; a grid point p on the box's surface is
// pulled onto the rounded surface by measuring it from the inner box (the box
// shrunk by the radius). Neighbouring faces evaluate their shared edge from
// the very same numbers, so the edges weld exactly.

// Grid coordinates across one axis of half-extent h: arc steps spaced by equal
// angle (tan keeps the rounded part even), then the flat part, mirrored so
// that -x and +x are exact negatives of each other.
std::vector<float> boxAxisCoordinates(float h, float radius, int arcSteps, int flatSteps) {
    const float e = h - radius;
    std::vector<float> half;  // from 0 (or the centre line) up to h
    if (e > 0) {
        // Flat part from 0 to e; with an odd step count the centre falls between lines.
        const bool odd = flatSteps % 2 == 1;
        const int halfSteps = flatSteps / 2;
        if (!odd) half.push_back(0.0f);
        for (int k = 1; k <= halfSteps; ++k) {
            const float t = odd ? (2.0f * k - 1.0f) / flatSteps : 2.0f * k / flatSteps;
            half.push_back(k == halfSteps && !odd ? e : e * t);
        }
        if (odd) half.push_back(e);
    } else {
        half.push_back(0.0f);
    }
    if (radius > 0) {
        for (int k = 1; k <= arcSteps; ++k) {
            const float angle = (kPi / 4) * float(k) / arcSteps;
            half.push_back(k == arcSteps ? h : std::max(e, 0.0f) + radius * std::tan(angle));
        }
    } else if (half.back() != h) {
        half.push_back(h);
    }
    std::vector<float> out;
    const bool centreLine = half.front() == 0.0f;
    for (std::size_t k = half.size(); k-- > (centreLine ? 1u : 0u);) out.push_back(-half[k]);
    for (float x : half) out.push_back(x);
    return out;
}

void addRoundedBox(MeshBuilder& b, const RoundedBoxShape& s) {
    const Vec3 h = s.size * 0.5f;
    const float r = std::min({s.radius, h.x, h.y, h.z});
    const Vec3 inner = h - Vec3(r);
    const int arcSteps = std::max(1, (s.segments + 1) / 2);
    const std::vector<float> axes[3] = {boxAxisCoordinates(h.x, r, arcSteps, std::max(1, s.flatSteps.x)),
                                        boxAxisCoordinates(h.y, r, arcSteps, std::max(1, s.flatSteps.y)),
                                        boxAxisCoordinates(h.z, r, arcSteps, std::max(1, s.flatSteps.z))};

    struct Face {
        int n, a, b;      // axis indices
        float ns, as, bs;  // their signs; a × b = n
    };
    const Face faces[6] = {
        {0, 2, 1, +1, -1, +1}, {0, 2, 1, -1, +1, +1},  // ±X
        {1, 0, 2, +1, +1, -1}, {1, 0, 2, -1, +1, +1},  // ±Y
        {2, 0, 1, +1, +1, +1}, {2, 0, 1, -1, -1, +1},  // ±Z
    };

    if (r > 0) b.beginPatch();
    for (const Face& f : faces) {
        if (r <= 0) b.beginPatch();  // a sharp box keeps each face's normal to itself
        const std::vector<float>& ca = axes[f.a];
        const std::vector<float>& cb = axes[f.b];
        const std::size_t na = ca.size(), nb = cb.size();
        std::vector<std::uint32_t> grid(na * nb);
        for (std::size_t j = 0; j < nb; ++j) {
            for (std::size_t i = 0; i < na; ++i) {
                Vec3 p;
                p[f.n] = f.ns * h[f.n];
                p[f.a] = f.as * ca[i];
                p[f.b] = f.bs * cb[j];
                Vec3 pos = p;
                if (r > 0) {
                    const Vec3 core = glm::clamp(p, -inner, inner);
                    pos = core + glm::normalize(p - core) * r;
                }
                grid[j * na + i] = b.addVertex(pos, Vec2(float(i) / (na - 1), float(j) / (nb - 1)));
            }
        }
        for (std::size_t j = 0; j + 1 < nb; ++j)
            for (std::size_t i = 0; i + 1 < na; ++i)
                b.addQuad(grid[j * na + i], grid[j * na + i + 1], grid[(j + 1) * na + i + 1], grid[(j + 1) * na + i]);
    }
}

float sphericalCapHeight(float capRadius, float capHeight, float r) {
    // A cap of base radius R and height H lies on a sphere of radius (R² + H²) / 2H.
    const float rho = (capRadius * capRadius + capHeight * capHeight) / (2.0f * capHeight);
    return std::sqrt(std::max(rho * rho - r * r, 0.0f)) - (rho - capHeight);
}

}  // namespace

MeshData makeRoundedBox(const RoundedBoxShape& s) {
    MeshBuilder b;
    addRoundedBox(b, s);
    return b.build();
}

MeshData makeSphere(float radius, int segments, int rings) {
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= rings; ++k) {
        const float a = -kPi / 2 + kPi * float(k) / rings;
        ProfilePoint p;
        p.r = (k == 0 || k == rings) ? 0.0f : radius * std::cos(a);
        p.y = k == 0 ? -radius : k == rings ? radius : radius * std::sin(a);
        profile.push_back(p);
    }
    MeshBuilder b;
    addLathe(b, profile, aroundY(segments));
    return b.build();
}

MeshData makeCylinder(float radius, float height, int segments, bool caps) {
    const float h = height * 0.5f;
    std::vector<ProfilePoint> profile;
    if (caps) profile.push_back({0, -h});
    profile.push_back({radius, -h, caps});
    profile.push_back({radius, h, caps});
    if (caps) profile.push_back({0, h});
    MeshBuilder b;
    addLathe(b, profile, aroundY(segments));
    return b.build();
}

MeshData makeCapsule(float radius, float height, int segments, int rings) {
    const float c = std::max(height * 0.5f - radius, 0.0f);
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= rings; ++k) {  // lower end, pole to equator
        const float a = -kPi / 2 + (kPi / 2) * float(k) / rings;
        profile.push_back({k == 0 ? 0.0f : radius * std::cos(a), k == 0 ? -c - radius : -c + radius * std::sin(a)});
    }
    for (int k = 0; k <= rings; ++k) {  // upper end, equator to pole
        const float a = (kPi / 2) * float(k) / rings;
        profile.push_back({k == rings ? 0.0f : radius * std::cos(a), k == rings ? c + radius : c + radius * std::sin(a)});
    }
    MeshBuilder b;
    addLathe(b, profile, aroundY(segments));
    return b.build();
}

MeshData makeTorus(float majorRadius, float minorRadius, int segments, int sides) {
    std::vector<ProfilePoint> profile;
    for (int k = 0; k < sides; ++k) {
        const float a = 2.0f * kPi * float(k) / sides;
        profile.push_back({majorRadius + minorRadius * std::cos(a), minorRadius * std::sin(a)});
    }
    MeshBuilder b;
    addLathe(b, profile, aroundY(segments, true));
    return b.build();
}

MeshData makeCone(float radius, float height, int segments, bool cap) {
    const float h = height * 0.5f;
    std::vector<ProfilePoint> profile;
    if (cap) profile.push_back({0, -h});
    profile.push_back({radius, -h, cap});
    // A few rings up the side keep the shading smooth towards the tip.
    for (int k = 1; k < 4; ++k) {
        const float t = float(k) / 4;
        profile.push_back({radius * (1 - t), -h + height * t});
    }
    ProfilePoint tip{0, h};
    tip.sharp = true;
    profile.push_back(tip);
    MeshBuilder b;
    addLathe(b, profile, aroundY(segments));
    return b.build();
}

MeshData makePlane(Vec2 size, int subdivisions) {
    MeshBuilder b;
    b.beginPatch();
    const int n = std::max(1, subdivisions);
    std::vector<std::uint32_t> grid;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float u = float(i) / n, w = float(j) / n;
            grid.push_back(b.addVertex(Vec3((u - 0.5f) * size.x, 0, (0.5f - w) * size.y), Vec2(u, w)));
        }
    auto at = [&](int i, int j) { return grid[j * (n + 1) + i]; };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) b.addQuad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    return b.build();
}

MeshData makeBubble(const BubbleShape& s) {
    const float t = s.thickness * 0.5f;
    const float outer = s.cellSize * 0.5f;  // the outline's radius (round) or half side (square)
    const float rimCentre = outer - t;
    const float R = s.radius, H = s.height;

    std::vector<ProfilePoint> dome;  // dome top surface, apex first; r from 0 to R
    for (int k = 0; k <= s.rings; ++k) {
        const float r = k == s.rings ? R : R * std::sin(float(k) / s.rings * kPi / 2);
        dome.push_back({r, sphericalCapHeight(R, H, r)});
    }
    dome.back().y = 0.0f;
    dome.back().corner = true;  // a pop-it's dome rises from the sheet with a crease

    std::vector<ProfilePoint> profile;
    // Underside: the dimple below the dome, walking outwards.
    for (const ProfilePoint& d : dome) {
        ProfilePoint p{d.r, d.y - t, d.corner};
        p.delta = Vec2(0, -2.0f * d.y);
        profile.push_back(p);
    }
    // Underside of the flat sheet, out to the rim.
    const int sheetSteps = 3;
    for (int k = 1; k < sheetSteps; ++k) profile.push_back({R + (rimCentre - R) * float(k) / sheetSteps, -t});
    // The rim: half a circle from the underside round to the top.
    appendArc(profile, rimCentre, 0.0f, t, -kPi / 2, kPi / 2, 6);
    // Top of the sheet back in to the dome, then up the dome to its apex.
    for (int k = sheetSteps - 1; k >= 1; --k) profile.push_back({R + (rimCentre - R) * float(k) / sheetSteps, t});
    for (std::size_t k = dome.size(); k-- > 0;) {
        ProfilePoint p{dome[k].r, dome[k].y + t, dome[k].corner};
        p.delta = Vec2(0, -2.0f * dome[k].y);
        profile.push_back(p);
    }

    MeshBuilder b;
    LatheOptions opt;
    opt.segments = s.segments;
    opt.shape = static_cast<int>(b.addBlendShape("popped"));
    if (s.square) {
        // Past the dome the rings ease from round into the square outline.
        const float span = std::max(rimCentre - R, 1e-6f);
        opt.radialScale = [R, span](float angle, float r) {
            if (r <= R) return 1.0f;
            const float q = 1.0f / std::max(std::abs(std::cos(angle)), std::abs(std::sin(angle)));
            float f = std::clamp((r - R) / span, 0.0f, 1.0f);
            f = f * f * (3 - 2 * f);
            return 1.0f + (q - 1.0f) * f;
        };
    }
    addLathe(b, profile, opt);
    return b.build();
}

MeshData makeButton(const ButtonShape& s) {
    const float e = std::min({0.03f, s.height / 3, (s.radius - s.capRadius) / 2});
    const float e2 = std::min({0.04f, s.capHeight / 3, s.capRadius / 3});
    const float hb = s.height, top = s.height + s.capHeight;
    const float dome = s.capHeight * 0.15f;
    const float capFlat = s.capRadius - e2;

    std::vector<ProfilePoint> profile;
    profile.push_back({0, 0});
    appendArc(profile, s.radius - e, e, e, -kPi / 2, 0, 3);
    appendArc(profile, s.radius - e, hb - e, e, 0, kPi / 2, 3);
    profile.push_back({s.capRadius, hb, true});  // the cap stands in a fold of the base
    profile.push_back({s.capRadius, hb + (s.capHeight - e2) * 0.5f});
    appendArc(profile, capFlat, top - e2, e2, 0, kPi / 2, 3);
    for (int k = 1; k <= 4; ++k) {
        const float r = capFlat * (1 - float(k) / 4);
        const float rr = r / capFlat;
        profile.push_back({k == 4 ? 0.0f : r, top + dome * (1 - rr * rr)});
    }
    // Pressing sinks the cap's top by the travel and folds its side in step.
    const float reach = s.capHeight - e2;
    bool onCap = false;
    for (ProfilePoint& p : profile) {
        if (p.corner) onCap = true;
        if (onCap) p.delta = Vec2(0, -s.travel * std::clamp((p.y - hb) / reach, 0.0f, 1.0f));
    }

    MeshBuilder b;
    LatheOptions opt;
    opt.segments = s.segments;
    opt.shape = static_cast<int>(b.addBlendShape("pressed"));
    addLathe(b, profile, opt);
    return b.build();
}

MeshData makePipe(const PipeShape& s) {
    const float w = s.radius - s.innerRadius;
    const float lip = w * 0.5f, mid = (s.radius + s.innerRadius) * 0.5f;
    const float end = s.length * 0.5f - lip;  // where the walls meet the lips

    std::vector<ProfilePoint> profile;
    for (int k = 0; k < s.lengthSegments; ++k)  // outer wall, up
        profile.push_back({s.radius, -end + 2 * end * float(k) / s.lengthSegments});
    appendArc(profile, mid, end, lip, 0, kPi, 6);  // top lip, outside to inside
    for (int k = 1; k < s.lengthSegments; ++k)  // inner wall, down
        profile.push_back({s.innerRadius, end - 2 * end * float(k) / s.lengthSegments});
    appendArc(profile, mid, -end, lip, kPi, 2 * kPi, 6);  // bottom lip, inside to outside
    profile.pop_back();  // the loop closes on the first point

    MeshBuilder b;
    LatheOptions opt;
    opt.segments = s.segments;
    opt.loop = true;
    addLathe(b, profile, opt);

    // Bending keeps the axis' length: the axis becomes an arc of that length,
    // and each point keeps its distance from the axis across the bend.
    const std::size_t shape = b.addBlendShape("bent");
    const float angle = glm::radians(s.bendDegrees);
    if (std::abs(angle) > 1e-6f) {
        const float bendRadius = s.length / angle;
        for (std::uint32_t v = 0; v < b.vertexCount(); ++v) {
            const Vec3 p = b.position(v);
            const float a = p.y / bendRadius;
            const Vec3 bent(bendRadius - (bendRadius - p.x) * std::cos(a), (bendRadius - p.x) * std::sin(a), p.z);
            b.setDelta(shape, v, bent - p);
        }
    }
    return b.build();
}

MeshData makeSlab(const SlabShape& s) {
    RoundedBoxShape box;
    box.size = s.size;
    box.radius = s.radius;
    box.segments = s.segments;
    const int across = std::max(2, s.subdivisions + s.subdivisions % 2);
    box.flatSteps = {across, 4, 4};

    MeshBuilder b;
    addRoundedBox(b, box);
    const std::size_t shape = b.addBlendShape("cut");
    const float bottom = -s.size.y * 0.5f;
    for (std::uint32_t v = 0; v < b.vertexCount(); ++v) {
        const Vec3 p = b.position(v);
        Vec3 d(0);
        if (p.x > 0) d.x = s.cutGap * 0.5f;
        else if (p.x < 0) d.x = -s.cutGap * 0.5f;
        else d.y = -(p.y - bottom) * s.cutDepth;  // the line of the cut sinks towards the bottom
        b.setDelta(shape, v, d);
    }
    return b.build();
}

MeshData makeBall(float radius, int segments, float squash) {
    RoundedBoxShape cube;
    cube.size = Vec3(2 * radius);
    cube.radius = radius;
    cube.segments = segments;
    MeshBuilder b;
    addRoundedBox(b, cube);
    const std::size_t shape = b.addBlendShape("squashed");
    const float spread = 1.0f / std::sqrt(squash);  // wider as it flattens, so the volume stays
    for (std::uint32_t v = 0; v < b.vertexCount(); ++v) {
        const Vec3 p = b.position(v);
        b.setDelta(shape, v, Vec3(p.x * spread, p.y * squash, p.z * spread) - p);
    }
    return b.build();
}

}  // namespace fb
