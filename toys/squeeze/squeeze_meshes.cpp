/*
 * Rounds a box into a sphere, stores its flattened form as per-vertex offsets in a blend shape,
 * and registers the builder so that scene parameters can drive it.
 */
#include "toys/squeeze/squeeze_meshes.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/lathe.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/procedural_mesh.hpp"
#include "engine/render/procedural_shapes.hpp"

namespace game {

using namespace fb;

MeshData makeBall(float radius, int segments, float squash) {
    RoundedBoxShape cube;
    // A corner radius of half the side leaves no flat face, so the box becomes a sphere.
    cube.size = Vec3(2 * radius);
    cube.radius = radius;
    cube.segments = segments;
    MeshBuilder b;
    addRoundedBox(b, cube);
    const std::size_t shape = b.addBlendShape("squashed");
    // Needs squash above 0. At 0.25 the spread is 2, and 2 · 0.25 · 2 = 1.
    const float spread = 1.0f / std::sqrt(squash);  // wider as it flattens, so the volume stays
    for (std::uint32_t v = 0; v < b.vertexCount(); ++v) {
        const Vec3 p = b.position(v);
        // Deltas are offsets from the round ball: at squash 0.55 a vertex at y = 0.5 gets 0.275 -
        // 0.5 = -0.225.
        b.setDelta(shape, v, Vec3(p.x * spread, p.y * squash, p.z * spread) - p);
    }
    return b.build();
}

namespace {

using namespace fb::mesh_params;

// Registered before main(), as behaviours are.
const bool registered = [] {
    fb::registerMeshGenerator({{"ball", "an evenly divided sphere that squashes",
                  {positive("radius", 0.5, "radius"),
                   integer("segments", 16, 2, 128, "divisions per quarter turn"),
                   number("squash", 0.55, 0, 1, "height left in the \"squashed\" shape", true)},
                  {"squashed"}},
                 nullptr,
                 [](const MeshParams& p) {
                     return makeBall(p.number("radius"), p.integer("segments"), p.number("squash"));
                 }});
    return true;
}();

}  // namespace
}  // namespace game
