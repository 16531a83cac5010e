/*
 * Collects vertices, triangles and blend shapes in growing arrays and turns them into a MeshData.
 * Each vertex is stamped with the patch current when it is added, and build() uses that stamp plus
 * the exact position to find welds. The welds must exist before any normals are computed, since
 * the rest normals and each shape's target normals share them. build() changes no member, so more
 * geometry can be added afterwards and built again.
 */
#include "engine/render/mesh_builder.hpp"

#include <cstring>
#include <map>
#include <tuple>

namespace fb {

namespace {

// Comparing bit patterns gives the map a strict order even if a coordinate is NaN.
std::uint32_t bitsOf(float f) {
    f += 0.0f;  // -0 and +0 are the same point
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

using WeldKey = std::tuple<std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t>;

WeldKey keyOf(std::int32_t patch, const Vec3& p) { return {patch, bitsOf(p.x), bitsOf(p.y), bitsOf(p.z)}; }

}  // namespace

void MeshBuilder::beginPatch() { ++patch_; }

std::uint32_t MeshBuilder::addVertex(const Vec3& position, const Vec2& uv, bool weldable) {
    positions_.push_back(position);
    uvs_.push_back(uv);
    patchOf_.push_back(weldable ? patch_ : -1);
    // Shapes may be added before all vertices are, so each one grows here to keep one delta per
    // vertex.
    for (Shape& s : shapes_) s.deltas.emplace_back(0.0f);
    return static_cast<std::uint32_t>(positions_.size() - 1);
}

void MeshBuilder::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vec3 &pa = positions_[a], &pb = positions_[b], &pc = positions_[c];
    // Compares positions rather than indices, so two separate vertices at a pole still count as
    // one corner. The indices must come from earlier addVertex calls; they are not range-checked.
    if (pa == pb || pb == pc || pc == pa) return;
    indices_.insert(indices_.end(), {a, b, c});
}

void MeshBuilder::addQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    addTriangle(a, b, c);
    addTriangle(a, c, d);
}

std::size_t MeshBuilder::addBlendShape(std::string name) {
    shapes_.push_back({std::move(name), std::vector<Vec3>(positions_.size(), Vec3(0))});
    return shapes_.size() - 1;
}

void MeshBuilder::setDelta(std::size_t shape, std::uint32_t vertex, const Vec3& delta) {
    shapes_.at(shape).deltas.at(vertex) = delta;
}

const Vec3& MeshBuilder::delta(std::size_t shape, std::uint32_t vertex) const {
    return shapes_.at(shape).deltas.at(vertex);
}

MeshData MeshBuilder::build() const {
    MeshData m;
    m.positions = positions_;
    m.uvs = uvs_;
    m.indices = indices_;

    const std::size_t n = positions_.size();
    m.weld.resize(n);
    std::map<WeldKey, std::uint32_t> first;
    for (std::uint32_t i = 0; i < n; ++i) {
        m.weld[i] = i;
        if (patchOf_[i] < 0) continue;
        // Indices rise, so the first vertex to claim a key is the lowest of its group. If vertices
        // 0 and 4 share patch and position, weld[4] becomes 0.
        auto [it, inserted] = first.emplace(keyOf(patchOf_[i], positions_[i]), i);
        if (!inserted) m.weld[i] = it->second;
    }

    m.normals.resize(n);
    computeSmoothNormals(m.positions, m.indices, m.weld, m.normals);

    std::vector<Vec3> target(n), targetNormals(n);
    for (const Shape& s : shapes_) {
        for (std::size_t i = 0; i < n; ++i) target[i] = positions_[i] + s.deltas[i];
        computeSmoothNormals(target, m.indices, m.weld, targetNormals);

        BlendShape shape;
        shape.name = s.name;
        std::vector<std::uint32_t> moved;
        for (std::uint32_t i = 0; i < n; ++i) {
            // A vertex that stays put can still need a new normal because a neighbour moved, so
            // both changes are tested.
            const Vec3 dn = targetNormals[i] - m.normals[i];
            if (s.deltas[i] != Vec3(0) || glm::dot(dn, dn) > 1e-12f) moved.push_back(i);
        }
        if (moved.size() * 2 < n) {
            shape.vertices = moved;
            for (std::uint32_t i : moved) {
                shape.positionDeltas.push_back(s.deltas[i]);
                shape.normalDeltas.push_back(targetNormals[i] - m.normals[i]);
            }
        } else {
            // The dense form, one delta per vertex in order. In a mesh of 100 vertices, 50 moved
            // ones are enough to land here.
            shape.positionDeltas = s.deltas;
            shape.normalDeltas.resize(n);
            for (std::size_t i = 0; i < n; ++i) shape.normalDeltas[i] = targetNormals[i] - m.normals[i];
        }
        m.blendShapes.push_back(std::move(shape));
    }
    return m;
}

}  // namespace fb
