#include "engine/render/procedural_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/lathe.hpp"
#include "engine/render/mesh_builder.hpp"

namespace fb {

namespace {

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

}  // namespace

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

}  // namespace fb
