/*
 * Works on finished mesh arrays: finds bounds and blend shapes, computes smooth normals, detects
 * seam welds and checks that the arrays agree. What ties the parts together is the weld array, in
 * which every entry points straight at the first vertex of its group, and that vertex points at
 * itself. findSeamWelds produces this form, checkMeshConsistency enforces it, and
 * computeSmoothNormals relies on it to gather and hand back one shared normal per group.
 */
#include "engine/render/mesh_data.hpp"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace fb {

int MeshData::findBlendShape(const std::string& name) const {
    for (std::size_t i = 0; i < blendShapes.size(); ++i)
        if (blendShapes[i].name == name) return static_cast<int>(i);
    return -1;
}

Bounds MeshData::bounds() const {
    if (positions.empty()) return {};
    // Starts from a real point, because a box starting at zero would wrongly take in the origin.
    Bounds b{positions[0], positions[0]};
    for (const Vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

// normalsOut needs room for one normal per position. A weld array of any other length than the
// positions is ignored, and each vertex then stands alone.
void computeSmoothNormals(std::span<const Vec3> positions, std::span<const std::uint32_t> indices,
                          std::span<const std::uint32_t> weld, std::span<Vec3> normalsOut) {
    const std::size_t n = positions.size();
    const bool welded = weld.size() == n;
    for (std::size_t i = 0; i < n; ++i) normalsOut[i] = Vec3(0);

    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // The cross product's length is twice the triangle's area, which is
        // exactly the weight a large triangle should have over a sliver.
        const Vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The face normal is taken from the triangle's own corners first; only the sums are
        // redirected, so a whole group collects in its first vertex.
        if (welded) {
            a = weld[a];
            b = weld[b];
            c = weld[c];
        }
        normalsOut[a] += face;
        normalsOut[b] += face;
        normalsOut[c] += face;
    }

    // Every sum is normalised in one branch-free pass (a mesh deformed every
    // frame pays this for every vertex, so it must run wide); then the twins of
    // a welded group copy their representative, which comes first.
    float* out = &normalsOut[0].x;
    // Reads the normals as one flat run of floats, which needs Vec3 to be exactly three packed
    // floats.
    for (std::size_t i = 0; i < n; ++i) {
        const float x = out[3 * i], y = out[3 * i + 1], z = out[3 * i + 2];
        const float len2 = x * x + y * y + z * z;
        // A vertex without triangles, or one whose faces cancel out, has a sum near zero. It
        // divides by 1 and takes +Y, so no NaN arises.
        const bool usable = len2 > 1e-30f;
        const float len = std::sqrt(usable ? len2 : 1.0f);
        out[3 * i] = usable ? x / len : 0.0f;
        out[3 * i + 1] = usable ? y / len : 1.0f;
        out[3 * i + 2] = usable ? z / len : 0.0f;
    }
    // Twins received no faces and hold the +Y fallback until this copy. A single step suffices
    // because weld entries never chain.
    if (welded)
        for (std::size_t i = 0; i < n; ++i)
            if (weld[i] != i) normalsOut[i] = normalsOut[weld[i]];
}

namespace {

struct PositionKey {
    std::uint32_t x, y, z;
    bool operator==(const PositionKey&) const = default;
};

// Multiplying between the parts makes the order of x, y and z count, so points with swapped
// coordinates usually land in different buckets.
struct PositionKeyHash {
    std::size_t operator()(const PositionKey& k) const {
        std::size_t h = k.x;
        h = h * 0x9E3779B97F4A7C15ull ^ k.y;
        h = h * 0x9E3779B97F4A7C15ull ^ k.z;
        return h;
    }
};

std::uint32_t floatBits(float f) {
    f += 0.0f;  // -0 and +0 are the same point
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

std::vector<std::uint32_t> findSeamWelds(const MeshData& mesh) {
    const std::size_t n = mesh.positions.size();
    std::vector<std::uint32_t> weld(n);
    std::unordered_map<PositionKey, std::vector<std::uint32_t>, PositionKeyHash> byPosition;
    byPosition.reserve(n);
    const bool haveNormals = mesh.normals.size() == n;
    for (std::uint32_t i = 0; i < n; ++i) {
        const Vec3& p = mesh.positions[i];
        // Holds one vertex per distinct normal at this position. A hard cube corner split three
        // ways keeps three entries, and each stays its own group.
        auto& group = byPosition[{floatBits(p.x), floatBits(p.y), floatBits(p.z)}];
        weld[i] = i;
        for (std::uint32_t other : group) {
            // For unit normals, 0.999 allows an angle of about 2.6 degrees. Without normals,
            // position alone decides.
            if (!haveNormals || glm::dot(mesh.normals[i], mesh.normals[other]) > 0.999f) {
                weld[i] = other;
                break;
            }
        }
        // Only first vertices join the list, which is what keeps later entries from pointing at a
        // twin.
        if (weld[i] == i) group.push_back(i);
    }
    return weld;
}

void checkMeshConsistency(const MeshData& mesh) {
    const std::size_t n = mesh.positions.size();
    auto fail = [](const std::string& what) { throw std::invalid_argument("mesh: " + what); };
    if (mesh.normals.size() != n) fail("normals and positions differ in length");
    if (!mesh.uvs.empty() && mesh.uvs.size() != n) fail("uvs and positions differ in length");
    if (!mesh.colors.empty() && mesh.colors.size() != n) fail("colors and positions differ in length");
    if (!mesh.weld.empty() && mesh.weld.size() != n) fail("weld and positions differ in length");
    if (mesh.indices.size() % 3 != 0) fail("index count is not a multiple of 3");
    for (std::uint32_t i : mesh.indices)
        if (i >= n) fail("index " + std::to_string(i) + " out of range");
    // The first test keeps the nested lookup in range. For weld {0, 0, 1}, entry 2 fails: it names
    // vertex 1, which itself belongs to vertex 0.
    for (std::size_t i = 0; i < mesh.weld.size(); ++i)
        if (mesh.weld[i] > i || mesh.weld[mesh.weld[i]] != mesh.weld[i])
            fail("weld entry " + std::to_string(i) + " does not name its group's first vertex");
    for (const BlendShape& s : mesh.blendShapes) {
        // A sparse shape needs one delta per listed vertex, a dense one needs one per mesh vertex.
        const std::size_t expected = s.sparse() ? s.vertices.size() : n;
        if (s.positionDeltas.size() != expected) fail("blend shape " + s.name + " has the wrong delta count");
        if (!s.normalDeltas.empty() && s.normalDeltas.size() != expected)
            fail("blend shape " + s.name + " has the wrong normal delta count");
        for (std::uint32_t v : s.vertices)
            if (v >= n) fail("blend shape " + s.name + " names vertex " + std::to_string(v));
    }
}

}  // namespace fb
