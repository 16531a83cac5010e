#pragma once
// Triangle meshes as the CPU sees them: what generators build, what blend
// shapes morph, what a deforming behaviour rewrites, and what the renderer uploads.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace fb {

// One morph target. Deltas are the full offset reached at weight 100.
// With `vertices` empty the deltas cover every vertex in order; otherwise
// delta k belongs to vertex vertices[k] (a sparse shape touches few vertices).
struct BlendShape {
    std::string name;
    std::vector<std::uint32_t> vertices;
    std::vector<Vec3> positionDeltas;
    std::vector<Vec3> normalDeltas;  // same length as positionDeltas, or empty

    bool sparse() const { return !vertices.empty(); }
};

struct Bounds {
    Vec3 min{0};
    Vec3 max{0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;      // empty, or one per vertex
    std::vector<Color> colors;  // empty, or one per vertex (sRGB, like material colours)
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
    std::vector<BlendShape> blendShapes;

    // Vertices split only for texture coordinates (a sphere's seam column, its
    // poles) must keep sharing one normal when the surface moves, or the seam
    // shows. weld[i] names the first vertex of the group vertex i belongs to;
    // vertices split on purpose for a hard edge sit in different groups.
    // Empty means every vertex stands alone.
    std::vector<std::uint32_t> weld;

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }

    // Index of the blend shape with this name, or -1.
    int findBlendShape(const std::string& name) const;
    Bounds bounds() const;
};

using MeshPtr = std::shared_ptr<const MeshData>;

// Smooth vertex normals for the given positions: every triangle adds its
// area-weighted face normal to its corners, welded groups share the sum.
// `weld` may be empty. Degenerate corners fall back to +Y rather than NaN.
void computeSmoothNormals(std::span<const Vec3> positions, std::span<const std::uint32_t> indices,
                          std::span<const std::uint32_t> weld, std::span<Vec3> normalsOut);

// Groups vertices with bit-identical positions and nearly equal normals, the
// way a hand-built mesh splits vertices only for texture coordinates.
std::vector<std::uint32_t> findSeamWelds(const MeshData& mesh);

// Throws std::invalid_argument naming the first inconsistency (array lengths,
// index range, blend shape lengths). Generators and tests rely on it.
void checkMeshConsistency(const MeshData& mesh);

}  // namespace fb
