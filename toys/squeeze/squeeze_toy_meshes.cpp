// The squishy toys' own shapes: the reversible octopus, the domes that cover
// the fidget ball, and the slime blobs. Each is a surface of latitude rings so
// that it bends smoothly when morphed or dented.
#include <algorithm>
#include <cmath>

#include "engine/render/mesh_builder.hpp"
#include "engine/render/procedural_mesh.hpp"

namespace game {
namespace {

using namespace fb;
using namespace fb::mesh_params;

float smooth01(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// A grid of (segments + 1) × (rings + 1) vertices, latitude from the south
// pole (ring 0) to the north pole; `at(u, v)` gives the position for u, v in
// [0, 1]. The seam column and the poles weld, so the surface shows no seam.
template <class At>
void addLatLongSurface(MeshBuilder& b, int segments, int rings, At&& at) {
    b.beginPatch();
    const std::uint32_t first = static_cast<std::uint32_t>(b.vertexCount());
    for (int k = 0; k <= rings; ++k)
        for (int s = 0; s <= segments; ++s) {
            // The seam column is placed by the first one's angle, so the two
            // meet exactly and the surface stays closed.
            const float u = float(s) / segments, v = float(k) / rings;
            b.addVertex(at(float(s % segments) / segments, v), Vec2(u, v));
        }
    const auto idx = [&](int s, int k) { return first + std::uint32_t(k * (segments + 1) + s); };
    for (int k = 0; k < rings; ++k)
        for (int s = 0; s < segments; ++s) b.addQuad(idx(s, k), idx(s, k + 1), idx(s + 1, k + 1), idx(s + 1, k));
}

// ---- the reversible octopus ----------------------------------------------------
//
// Two faces back to back: the upper one a tall dome, the lower one flat, with
// the tentacles curling round the rim between them. Its "flipped" shape swaps
// the faces (the upper dome sinks flat, the lower bulges), so morphing while
// the holder turns over shows the other face standing up.

struct OctopusShape {
    float radius = 0.8f;
    float flat = 0.35f;  // height of the flat face against the tall one
    int tentacles = 8;
    float reach = 0.35f;  // how far the tentacles stand out, as a share of the radius
    int segments = 96;
    int rings = 64;
};

Vec3 octopusPoint(const OctopusShape& o, float u, float v, bool flipped) {
    const float theta = u * 2 * kPi;
    const float phi = -kPi / 2 + v * kPi;
    const float lobe = std::pow(0.5f + 0.5f * std::cos(o.tentacles * theta), 3.0f);
    const float nearRim = std::exp(-(phi * phi) / (0.32f * 0.32f));
    const bool upper = phi > 0;
    const float tall = upper != flipped ? 1.0f : o.flat;
    const float rxz = o.radius * (std::cos(phi) + o.reach * lobe * nearRim);
    // The tentacles curl towards the flat face.
    const float curl = (flipped ? 1.0f : -1.0f) * 0.18f * o.radius * lobe * nearRim;
    float y = o.radius * std::sin(phi) * tall + curl;
    if (v == 0) y = -o.radius * (flipped ? 1.0f : o.flat);
    if (v == 1) y = o.radius * (flipped ? o.flat : 1.0f);
    if (v == 0 || v == 1) return {0, y, 0};
    return {rxz * std::cos(theta), y, rxz * std::sin(theta)};
}

// Eyes and a mouth painted on each face, looking along +Z. The upper face
// smiles; the lower one, seen once the toy is turned over, sulks.
Color octopusColor(float u, float v) {
    const float theta = u * 2 * kPi;
    const float phi = -kPi / 2 + v * kPi;
    const bool upper = phi > 0;
    const Color skin = upper ? Color{1.0f, 0.62f, 0.78f, 1} : Color{0.56f, 0.79f, 1.0f, 1};
    const Color cheek = upper ? Color{1.0f, 0.45f, 0.62f, 1} : Color{0.42f, 0.66f, 0.98f, 1};
    const Color ink{0.17f, 0.14f, 0.2f, 1}, shine{1, 1, 1, 1};
    const Vec3 dir(std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta));
    const float up = upper ? 1.0f : -1.0f;
    const auto toward = [&](float azimuthDeg, float latitudeDeg) {
        const float a = glm::radians(azimuthDeg), l = glm::radians(latitudeDeg) * up;
        return Vec3(std::cos(l) * std::cos(a), std::sin(l), std::cos(l) * std::sin(a));
    };
    const auto angle = [&](const Vec3& to) { return std::acos(std::clamp(glm::dot(dir, to), -1.0f, 1.0f)); };
    Color c = skin;
    for (float side : {-1.0f, 1.0f}) {
        const float eye = angle(toward(90 + side * 22, 34));
        c = mix(c, ink, 1 - smooth01((eye - 0.13f) / 0.025f));
        const float glint = angle(toward(90 + side * 22 - 4, 38));
        c = mix(c, shine, 1 - smooth01((glint - 0.035f) / 0.015f));
        const float blush = angle(toward(90 + side * 38, 18));
        c = mix(c, cheek, 0.6f * (1 - smooth01((blush - 0.1f) / 0.06f)));
    }
    // The mouth: a thin arc of latitude, bending up at its ends for a smile
    // and down for a sulk.
    const float across = theta - kPi / 2;
    if (std::abs(across) < 0.3f) {
        const float bend = (upper ? 1.0f : -1.0f) * 0.12f * (across / 0.3f) * (across / 0.3f);
        const float lat = std::abs(phi) - (glm::radians(17.0f) + bend);
        c = mix(c, ink, 1 - smooth01((std::abs(lat) - 0.022f) / 0.015f));
    }
    return c;
}

MeshData makeOctopus(const OctopusShape& o) {
    MeshBuilder b;
    addLatLongSurface(b, o.segments, o.rings, [&](float u, float v) { return octopusPoint(o, u, v, false); });
    const std::size_t shape = b.addBlendShape("flipped");
    for (int k = 0; k <= o.rings; ++k)
        for (int s = 0; s <= o.segments; ++s) {
            const float u = float(s % o.segments) / o.segments, v = float(k) / o.rings;
            const auto i = std::uint32_t(k * (o.segments + 1) + s);
            b.setDelta(shape, i, octopusPoint(o, u, v, true) - b.position(i));
        }
    MeshData mesh = b.build();
    mesh.colors.reserve(mesh.vertexCount());
    for (const Vec2& uv : mesh.uvs) mesh.colors.push_back(octopusColor(uv.x, uv.y));
    return mesh;
}

// ---- a dome of the fidget ball ---------------------------------------------------
//
// A round bump whose skirt follows the ball's curvature, so it sits on the
// ball without a gap. Its "pressed" shape sinks the bump below the ball's
// surface; a low lip round it stays, so a pressed dome reads as a dimple.

struct DomeShape {
    float radius = 0.3f;      // of the bump at its foot
    float height = 0.14f;
    float ballRadius = 2.0f;  // the surface it sits on
    int segments = 24;
    int rings = 8;
};

float ballSurface(const DomeShape& d, float rho) {
    return std::sqrt(std::max(d.ballRadius * d.ballRadius - rho * rho, 0.0f)) - d.ballRadius;
}

MeshData makeDome(const DomeShape& d) {
    // Profile points across the dome, from its top (t = 0) to the outer foot of the lip (t = 1).
    const auto profile = [&](float t, bool pressed) {
        const float rho = t * d.radius * 1.18f;
        const float inner = std::min(rho / d.radius, 1.0f);
        const float bump = std::cos(inner * kPi / 2);
        const float lip = 0.16f * d.height * std::exp(-std::pow((rho / d.radius - 1.0f) / 0.09f, 2.0f));
        const float sink = pressed ? -0.55f : 1.0f;
        return Vec2(rho, ballSurface(d, rho) + d.height * sink * bump * bump + lip - (t >= 1 ? 0.02f : 0.0f));
    };
    const auto at = [&](float u, float v) {
        const Vec2 p = profile(1 - v, false);
        if (v == 1) return Vec3(0, p.y, 0);
        const float a = u * 2 * kPi;
        return Vec3(p.x * std::cos(a), p.y, p.x * std::sin(a));
    };
    MeshBuilder b;
    addLatLongSurface(b, d.segments, d.rings, at);
    const std::size_t shape = b.addBlendShape("pressed");
    for (int k = 0; k <= d.rings; ++k)
        for (int s = 0; s <= d.segments; ++s) {
            const auto i = std::uint32_t(k * (d.segments + 1) + s);
            const float v = float(k) / d.rings;
            b.setDelta(shape, i, Vec3(0, profile(1 - v, true).y - profile(1 - v, false).y, 0));
        }
    // A flat floor under the foot closes the dome; it sits inside the ball
    // and never moves.
    b.beginPatch();
    const std::uint32_t centre = b.addVertex(Vec3(0, at(0, 0).y, 0), Vec2(0.5f, 0.5f));
    const std::uint32_t ring = static_cast<std::uint32_t>(b.vertexCount());
    for (int s = 0; s < d.segments; ++s) {
        const float u = float(s) / d.segments;
        b.addVertex(at(u, 0), Vec2(0.5f + 0.5f * std::cos(u * 2 * kPi), 0.5f + 0.5f * std::sin(u * 2 * kPi)));
    }
    for (int s = 0; s < d.segments; ++s)
        b.addTriangle(centre, ring + std::uint32_t(s), ring + std::uint32_t((s + 1) % d.segments));
    return b.build();
}

// ---- a slime blob ----------------------------------------------------------------
//
// A soft lump resting on its flattened underside. Lobes round its waist make
// a flower or star of it. The rings are spread evenly so that a dent anywhere
// has vertices to move.

struct BlobShape {
    float radius = 1.0f;
    float height = 0.6f;  // of the upper half against the radius
    int lobes = 0;
    float lobeDepth = 0.0f;
    int segments = 96;
    int rings = 48;
};

Vec3 blobPoint(const BlobShape& s, float u, float v) {
    const float theta = u * 2 * kPi;
    const float phi = -kPi / 2 + v * kPi;
    const float waist = 1 + s.lobeDepth * std::cos(s.lobes * theta) * std::cos(phi);
    if (v == 0) return {0, -s.radius * 0.3f, 0};
    if (v == 1) return {0, s.radius * s.height, 0};
    const float r = s.radius * std::cos(phi) * waist;
    float y = s.radius * std::sin(phi);
    y *= phi > 0 ? s.height : 0.3f;
    return {r * std::cos(theta), y, r * std::sin(theta)};
}

MeshData makeBlob(const BlobShape& s) {
    MeshBuilder b;
    addLatLongSurface(b, s.segments, s.rings, [&](float u, float v) { return blobPoint(s, u, v); });
    return b.build();
}

const bool registered = [] {
    registerMeshGenerator(
        {{"octopus",
          "a reversible octopus: a tall smiling face up, a flat sulking one down, tentacles round the rim",
          {positive("radius", 0.8, "of the body"),
           number("flat", 0.35, 0.05, 1, "height of the flat face against the tall one"),
           integer("tentacles", 8, 3, 16, "round the rim"),
           number("reach", 0.35, 0, 1, "how far the tentacles stand out, as a share of the radius"), segments(96),
           integer("rings", 64, 8, 256, "from pole to pole")},
          {"flipped"}},
         nullptr,
         [](const MeshParams& p) {
             OctopusShape o;
             o.radius = p.number("radius");
             o.flat = p.number("flat");
             o.tentacles = p.integer("tentacles");
             o.reach = p.number("reach");
             o.segments = p.integer("segments");
             o.rings = p.integer("rings");
             return makeOctopus(o);
         }});
    registerMeshGenerator(
        {{"fidget_dome", "a dome of a fidget ball, sitting on a ball of the given radius; \"pressed\" sinks it",
          {positive("radius", 0.3, "of the dome at its foot"), positive("height", 0.14, "of the dome"),
           positive("ball_radius", 2.0, "of the ball it sits on"), segments(24),
           integer("rings", 8, 2, 64, "from the top to the foot")},
          {"pressed"}},
         [](const MeshParams& p) {
             if (p.number("radius") * 1.2 >= p.number("ball_radius"))
                 p.fail("radius", "is too large for \"ball_radius\"");
         },
         [](const MeshParams& p) {
             DomeShape d;
             d.radius = p.number("radius");
             d.height = p.number("height");
             d.ballRadius = p.number("ball_radius");
             d.segments = p.integer("segments");
             d.rings = p.integer("rings");
             return makeDome(d);
         }});
    registerMeshGenerator(
        {{"slime_blob", "a soft lump of slime on its flattened underside, round or lobed",
          {positive("radius", 1.0, "across the waist"),
           number("height", 0.6, 0.1, 1.5, "of the upper half against the radius"),
           integer("lobes", 0, 0, 16, "round the waist (0: round)"),
           number("lobe_depth", 0.0, 0, 0.5, "how deep the lobes go, as a share of the radius"), segments(96),
           integer("rings", 48, 4, 512, "from pole to pole")},
          {}},
         nullptr,
         [](const MeshParams& p) {
             BlobShape s;
             s.radius = p.number("radius");
             s.height = p.number("height");
             s.lobes = p.integer("lobes");
             s.lobeDepth = p.number("lobe_depth");
             s.segments = p.integer("segments");
             s.rings = p.integer("rings");
             return makeBlob(s);
         }});
    return true;
}();

}  // namespace
}  // namespace game
