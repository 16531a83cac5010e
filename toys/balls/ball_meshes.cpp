// The bowling pin: a turned wooden shape with a round belly, a slim neck and
// a round head, standing on a flat foot. Centred on the origin, standing
// along +Y (or +Z, for pins authored lying down and turned upright).
#include <cmath>
#include <vector>

#include "engine/render/mesh_builder.hpp"
#include "engine/render/procedural_mesh.hpp"

namespace game {
namespace {

using namespace fb;

// Radius (as a share of the widest) at heights from the foot (0) to the crown (1).
struct Station {
    float t, r;
};
constexpr Station kPinProfile[] = {
    {0.00f, 0.52f}, {0.05f, 0.70f}, {0.14f, 0.90f}, {0.26f, 1.00f}, {0.38f, 0.93f}, {0.50f, 0.68f},
    {0.60f, 0.46f}, {0.67f, 0.40f}, {0.74f, 0.44f}, {0.83f, 0.52f}, {0.91f, 0.47f}, {0.96f, 0.33f},
    {0.99f, 0.16f}, {1.00f, 0.00f},
};

// A smooth curve through the stations (Catmull-Rom), so the wood looks turned.
float pinRadius(float t) {
    const int n = static_cast<int>(std::size(kPinProfile));
    int i = 0;
    while (i < n - 2 && kPinProfile[i + 1].t < t) ++i;
    const Station& p1 = kPinProfile[i];
    const Station& p2 = kPinProfile[i + 1];
    const Station& p0 = kPinProfile[i > 0 ? i - 1 : i];
    const Station& p3 = kPinProfile[i + 2 < n ? i + 2 : i + 1];
    const float u = p2.t > p1.t ? (t - p1.t) / (p2.t - p1.t) : 0.0f;
    const float u2 = u * u, u3 = u2 * u;
    const float r = 0.5f * (2 * p1.r + (-p0.r + p2.r) * u + (2 * p0.r - 5 * p1.r + 4 * p2.r - p3.r) * u2 +
                            (-p0.r + 3 * p1.r - 3 * p2.r + p3.r) * u3);
    return std::max(0.0f, r);
}

MeshData makePin(float height, float radius, int segments, int rings, bool alongZ) {
    MeshBuilder b;
    const float y0 = -height / 2;
    constexpr float kTwoPi = 6.28318530718f;
    // The side, from the foot's rim up to the crown's point.
    b.beginPatch();
    std::vector<std::uint32_t> prev, row;
    for (int j = 0; j <= rings; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(rings);
        const float r = j == rings ? 0.0f : radius * pinRadius(t);
        row.clear();
        for (int i = 0; i <= segments; ++i) {
            const float a = kTwoPi * static_cast<float>(i % segments) / static_cast<float>(segments);
            row.push_back(b.addVertex({r * std::cos(a), y0 + t * height, -r * std::sin(a)},
                                      {static_cast<float>(i) / static_cast<float>(segments), t}));
        }
        if (!prev.empty())
            for (int i = 0; i < segments; ++i) b.addQuad(prev[i], prev[i + 1], row[i + 1], row[i]);
        prev = row;
    }
    // The flat foot.
    b.beginPatch();
    const float footR = radius * kPinProfile[0].r;
    const std::uint32_t centre = b.addVertex({0, y0, 0}, {0.5f, 0.5f});
    std::vector<std::uint32_t> rim;
    for (int i = 0; i <= segments; ++i) {
        const float a = kTwoPi * static_cast<float>(i % segments) / static_cast<float>(segments);
        rim.push_back(b.addVertex({footR * std::cos(a), y0, -footR * std::sin(a)},
                                  {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}));
    }
    for (int i = 0; i < segments; ++i) b.addTriangle(centre, rim[i + 1], rim[i]);
    MeshData m = b.build();
    // A pin laid along +Z stands upright once its object is turned -90° about X.
    if (alongZ)
        for (auto* list : {&m.positions, &m.normals})
            for (auto& v : *list) v = Vec3(v.x, -v.z, v.y);
    return m;
}

const bool kRegistered = [] {
    using namespace fb::mesh_params;
    registerMeshGenerator({{"bowling_pin",
                            "a bowling pin standing along +Y, centred on the origin",
                            {positive("height", 0.75, "foot to crown"),
                             positive("radius", 0.12, "of the belly, the widest part"), segments(32),
                             integer("rings", 40, 4, 256, "divisions from foot to crown"),
                             choice("axis", "y", {"y", "z"}, "the axis the pin stands along")},
                            {}},
                           {},
                           [](const MeshParams& p) {
                               return makePin(p.number("height"), p.number("radius"), p.integer("segments"),
                                              p.integer("rings"), p.choice("axis") == "z");
                           }});
    return true;
}();

}  // namespace
}  // namespace game
