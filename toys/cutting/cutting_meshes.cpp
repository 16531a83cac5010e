/*
 * Builds two meshes that each carry one blend shape, and registers a generator for each so that
 * scene parameters can reach them. A generator pairs a parameter check with a builder that copies
 * the parameters into a PipeShape or SlabShape and calls makePipe or makeSlab. Both functions
 * first lay down the resting geometry, then walk its vertices and store offsets to the deformed
 * pose, so the two poses share one topology.
 */
#include "toys/cutting/cutting_meshes.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/lathe.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/procedural_mesh.hpp"
#include "engine/render/procedural_shapes.hpp"

namespace game {

using namespace fb;

MeshData makePipe(const PipeShape& s) {
    // With the default radii 0.3 and 0.22 the wall is 0.08 thick, so lip is 0.04, mid 0.26 and,
    // for length 2, end 0.96; the half-round lips add 0.04 at each end to restore the full length.
    const float w = s.radius - s.innerRadius;
    const float lip = w * 0.5f, mid = (s.radius + s.innerRadius) * 0.5f;
    const float end = s.length * 0.5f - lip;  // where the walls meet the lips

    std::vector<ProfilePoint> profile;
    // The walls leave out the points where they meet the lips, because the arcs supply them: angle
    // 0 gives mid + lip, the outer radius, and kPi gives mid - lip, the inner one.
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
            // For length 2 and 90 degrees bendRadius is about 1.27; the axis point at y = 1 turns
            // by 45 degrees and lands near (0.37, 0.90). A negative bend flips both signs and
            // curves towards -X.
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
    // An even count puts a grid line at x = 0, which the exact comparisons below rely on: 5
    // becomes 6, 24 stays.
    const int across = std::max(2, s.subdivisions + s.subdivisions % 2);
    box.flatSteps = {across, 4, 4};

    MeshBuilder b;
    addRoundedBox(b, box);
    const std::size_t shape = b.addBlendShape("cut");
    const float bottom = -s.size.y * 0.5f;
    for (std::uint32_t v = 0; v < b.vertexCount(); ++v) {
        const Vec3 p = b.position(v);
        Vec3 d(0);
        // With height 0.5 and cutDepth 0.8, the top of the middle line sinks 0.4, from 0.25 to
        // -0.15, while its bottom stays put.
        if (p.x > 0) d.x = s.cutGap * 0.5f;
        else if (p.x < 0) d.x = -s.cutGap * 0.5f;
        else d.y = -(p.y - bottom) * s.cutDepth;  // the line of the cut sinks towards the bottom
        b.setDelta(shape, v, d);
    }
    return b.build();
}

namespace {

using namespace fb::mesh_params;

// Registered before main(), as behaviours are.
const bool registered = [] {
    fb::registerMeshGenerator({{"pipe", "a tube along y with rounded lips",
                  {positive("radius", 0.3, "outer radius"), positive("inner_radius", 0.22, "inner radius"),
                   positive("length", 2.0, "along y"),
                   number("bend", 90, -360, 360, "degrees the \"bent\" shape turns the tube by"), segments(32),
                   integer("length_segments", 24, 1, 512, "divisions along the tube")},
                  {"bent"}},
                 [](const MeshParams& p) {
                     if (p.number("inner_radius") >= p.number("radius"))
                         p.fail("inner_radius", "must be smaller than \"radius\"");
                     // length / angle is the bend radius used in makePipe; it must exceed the
                     // outer radius, or the inner side would cross the centre of the bend. The
                     // default tube at 360 degrees gives about 0.318 against 0.3 and just passes.
                     const float angle = std::abs(glm::radians(p.number("bend")));
                     if (angle > 0 && p.number("length") / angle <= p.number("radius"))
                         p.fail("bend", "folds the tube through itself; bend less or make it longer");
                 },
                 [](const MeshParams& p) {
                     PipeShape s;
                     s.radius = p.number("radius");
                     s.innerRadius = p.number("inner_radius");
                     s.length = p.number("length");
                     s.bendDegrees = p.number("bend");
                     s.segments = p.integer("segments");
                     s.lengthSegments = p.integer("length_segments");
                     return makePipe(s);
                 }});
    // Like the pipe's, these defaults are written a second time in the shape struct in the header;
    // change both together.
    fb::registerMeshGenerator({{"slab", "a block with rounded edges that opens along a cut at x = 0",
                  {vec3("size", {2.0, 0.5, 1.0}, "side lengths along x, y, z"),
                   number("radius", 0.06, 0, 500, "rounding of edges and corners"),
                   integer("segments", 3, 1, 64, "divisions of each rounded edge"),
                   integer("subdivisions", 24, 2, 512, "grid lines across x"),
                   number("cut_gap", 0.15, 0, 1000, "how far the halves part in the \"cut\" shape"),
                   number("cut_depth", 0.8, 0, 1, "how deep the cut sinks, as a share of the height")},
                  {"cut"}},
                 [](const MeshParams& p) { checkBoxRadius(p, "size"); },
                 [](const MeshParams& p) {
                     SlabShape s;
                     s.size = p.vec3("size");
                     s.radius = p.number("radius");
                     s.segments = p.integer("segments");
                     s.subdivisions = p.integer("subdivisions");
                     s.cutGap = p.number("cut_gap");
                     s.cutDepth = p.number("cut_depth");
                     return makeSlab(s);
                 }});
    return true;
}();

}  // namespace
}  // namespace game
