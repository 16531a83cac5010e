#pragma once
// An object's own copy of a shared mesh: the geometry it shows right now.
//
// Two sources change it. Blend-shape weights (0–100 per shape, passed on
// unclamped, so 109 means 1.09 × the delta) morph the rest mesh; the morph is
// worked out lazily, and only when a weight actually changed. Or the positions
// are rewritten wholesale (a deforming toy, every frame), and the normals are then
// recomputed from them with the mesh's seam welds, so a sphere shows no seam.
// Rewritten positions win over weights until resetToRest().
//
// Works without any GPU: the renderer watches revision() to know when to
// upload again.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/mesh_data.hpp"

namespace fb {

class MeshInstance {
public:
    explicit MeshInstance(MeshPtr base);

    const MeshPtr& base() const { return base_; }
    const MeshData& rest() const { return *base_; }
    std::size_t vertexCount() const { return base_->vertexCount(); }

    // Blend shapes.
    std::size_t blendShapeCount() const { return weights_.size(); }
    float blendWeight(std::size_t shape) const { return weights_.at(shape); }
    void setBlendWeight(std::size_t shape, float weight);
    std::span<const float> blendWeights() const { return weights_; }

    // Rewritten positions (one per vertex; other lengths throw).
    void setPositions(std::span<const Vec3> positions);
    bool rewritten() const { return rewritten_; }
    // Back to the rest mesh morphed by the current weights.
    void resetToRest();

    // The geometry as it is now; computes a pending morph or normal update.
    std::span<const Vec3> positions() const;
    std::span<const Vec3> normals() const;

    // Changes whenever what positions()/normals() return changes.
    std::uint64_t revision() const { return revision_; }
    // How many times the geometry has actually been recomputed.
    std::uint64_t updateCount() const { return updates_; }

private:
    void update() const;
    bool deformed() const;

    MeshPtr base_;
    std::vector<float> weights_;
    bool rewritten_ = false;
    std::uint64_t revision_ = 0;

    mutable std::vector<Vec3> positions_;
    mutable std::vector<Vec3> normals_;
    mutable std::uint64_t computedRevision_ = 0;
    mutable std::uint64_t updates_ = 0;
    mutable bool normalsStale_ = false;
};

}  // namespace fb
