/*
 * Holds one deformed state of a shared mesh and works it out only when positions or normals are
 * asked for. Setters raise revision_, and update() rebuilds from the rest mesh plus weighted
 * deltas when that differs from computedRevision_. Positions given through setPositions take over
 * from the blend shapes until resetToRest. Empty buffers mean undeformed, and the accessors then
 * hand out the base mesh's arrays.
 */
#include "engine/render/mesh_instance.hpp"

#include <cmath>
#include <stdexcept>

namespace fb {

MeshInstance::MeshInstance(MeshPtr base) : base_(std::move(base)) {
    if (!base_) throw std::invalid_argument("MeshInstance needs a mesh");
    weights_.assign(base_->blendShapes.size(), 0.0f);
}

void MeshInstance::setBlendWeight(std::size_t shape, float weight) {
    float& w = weights_.at(shape);
    if (w == weight) return;
    w = weight;
    // While positions are rewritten, a weight is stored but changes nothing visible, so the
    // revision stays.
    if (!rewritten_) ++revision_;
}

void MeshInstance::setPositions(std::span<const Vec3> positions) {
    if (positions.size() != base_->vertexCount())
        throw std::invalid_argument("MeshInstance::setPositions: " + std::to_string(positions.size()) +
                                    " positions for a mesh of " + std::to_string(base_->vertexCount()));
    positions_.assign(positions.begin(), positions.end());
    rewritten_ = true;
    normalsStale_ = true;
    ++revision_;
    // Marks the new revision as already computed; otherwise update() would overwrite these
    // positions with the blended ones.
    computedRevision_ = revision_;
}

void MeshInstance::resetToRest() {
    if (!rewritten_) return;
    rewritten_ = false;
    normalsStale_ = false;
    // Forces a rebuild on the next read. Weights are kept, so blend shapes with a nonzero weight
    // show again.
    ++revision_;
}

bool MeshInstance::deformed() const {
    if (rewritten_) return true;
    for (float w : weights_)
        if (w != 0.0f) return true;
    return false;
}

void MeshInstance::update() const {
    if (computedRevision_ == revision_) return;
    computedRevision_ = revision_;
    if (!deformed()) {
        positions_.clear();
        normals_.clear();
        return;
    }
    ++updates_;
    const MeshData& m = *base_;
    // Starting from the rest mesh each time keeps rounding errors from piling up over many weight
    // changes.
    positions_.assign(m.positions.begin(), m.positions.end());
    normals_.assign(m.normals.begin(), m.normals.end());

    bool touchedAll = false;
    for (std::size_t s = 0; s < weights_.size(); ++s) {
        if (weights_[s] == 0.0f) continue;
        const BlendShape& shape = m.blendShapes[s];
        // Weights run in percent: at weight 50, k is 0.5 and a delta of (0, 2, 0) moves the vertex
        // by 1.
        const float k = weights_[s] / 100.0f;
        const bool hasNormals = !shape.normalDeltas.empty();
        if (shape.sparse()) {
            for (std::size_t j = 0; j < shape.vertices.size(); ++j) {
                const std::uint32_t v = shape.vertices[j];
                positions_[v] += shape.positionDeltas[j] * k;
                if (hasNormals) normals_[v] += shape.normalDeltas[j] * k;
            }
        } else {
            const std::size_t n = positions_.size();
            Vec3* p = positions_.data();
            const Vec3* dp = shape.positionDeltas.data();
            for (std::size_t v = 0; v < n; ++v) p[v] += dp[v] * k;
            if (hasNormals) {
                Vec3* nrm = normals_.data();
                const Vec3* dn = shape.normalDeltas.data();
                for (std::size_t v = 0; v < n; ++v) nrm[v] += dn[v] * k;
                touchedAll = true;
            }
        }
    }

    auto normalise = [](Vec3& v) {
        const float len2 = v.x * v.x + v.y * v.y + v.z * v.z;
        if (len2 > 1e-30f) v *= 1.0f / std::sqrt(len2);
    };
    // A dense shape with normal deltas may bend every normal, so all are normalised. Otherwise
    // only vertices listed by active sparse shapes need it; one listed twice is just normalised
    // again.
    if (touchedAll) {
        for (Vec3& nrm : normals_) normalise(nrm);
    } else {
        for (std::size_t s = 0; s < weights_.size(); ++s) {
            const BlendShape& shape = m.blendShapes[s];
            if (weights_[s] == 0.0f || shape.normalDeltas.empty()) continue;
            for (std::uint32_t v : shape.vertices) normalise(normals_[v]);
        }
    }
}

std::span<const Vec3> MeshInstance::positions() const {
    update();
    if (positions_.empty()) return base_->positions;
    return positions_;
}

std::span<const Vec3> MeshInstance::normals() const {
    update();
    // Normals for rewritten positions wait until someone reads them, so several setPositions calls
    // in a row cost one computation. The resize is needed because the buffer may still be empty.
    if (rewritten_ && normalsStale_) {
        normals_.resize(positions_.size());
        computeSmoothNormals(positions_, base_->indices, base_->weld, normals_);
        normalsStale_ = false;
        ++updates_;
    }
    if (normals_.empty()) return base_->normals;
    return normals_;
}

}  // namespace fb
