// The kinetic sand's shapes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/procedural_mesh.hpp"
#include "engine/render/procedural_shapes.hpp"

namespace game {

using namespace fb;

namespace {

// A slice of the sand block: a thin block, thickness along z. Its blend shape
// "cut" peels it away from the block, leaning over its bottom front edge
// (towards +z) by "lean" degrees at full weight; the sand's finished cut sits
// near half of that.
MeshData makeSandSlice(const MeshParams& p) {
    RoundedBoxShape box;
    box.size = p.vec3("size");
    box.radius = p.number("radius");
    box.segments = 2;
    box.flatSteps = {4, 8, 1};
    MeshData mesh = makeRoundedBox(box);

    const float lean = glm::radians(p.number("lean"));
    const Vec3 pivot(0, -box.size.y * 0.5f, box.size.z * 0.5f);
    const float c = std::cos(lean), s = std::sin(lean);
    BlendShape cut;
    cut.name = "cut";
    cut.positionDeltas.reserve(mesh.positions.size());
    for (const Vec3& v : mesh.positions) {
        const Vec3 r = v - pivot;
        // The top crumbles a touch as it tips: sand, not a board.
        const float height = (r.y / box.size.y);
        const Vec3 turned(r.x * (1 + 0.04f * height), r.y * c - r.z * s, r.y * s + r.z * c);
        cut.positionDeltas.push_back(turned - r + Vec3(0, -0.05f * height * box.size.y, 0));
    }
    // The tipped slice's own smooth normals, so its light turns with it.
    std::vector<Vec3> tipped(mesh.positions.size()), normals(mesh.positions.size());
    for (std::size_t i = 0; i < tipped.size(); ++i) tipped[i] = mesh.positions[i] + cut.positionDeltas[i];
    computeSmoothNormals(tipped, mesh.indices, mesh.weld, normals);
    cut.normalDeltas.resize(normals.size());
    for (std::size_t i = 0; i < normals.size(); ++i) cut.normalDeltas[i] = normals[i] - mesh.normals[i];
    mesh.blendShapes.push_back(std::move(cut));
    return mesh;
}

const bool registered = [] {
    using namespace mesh_params;
    registerMeshGenerator({{"sand_slice", "a slice of kinetic sand that peels away from its block",
                            {vec3("size", {3.0, 9.0, 0.5}, "side lengths along x, y, z (z: the slice's thickness)"),
                             number("radius", 0.08, 0, 100, "rounding of edges and corners"),
                             number("lean", 70, 0, 90, "degrees the \"cut\" shape tips the slice over")},
                            {"cut"}},
                           [](const MeshParams& p) {
                               const Vec3 size = p.vec3("size");
                               const float smallest = std::min({size.x, size.y, size.z});
                               if (p.number("radius") * 2 > smallest)
                                   p.fail("radius", "is more than half the smallest side of \"size\"");
                           },
                           makeSandSlice});
    return true;
}();

}  // namespace

}  // namespace game
