#include "toys/squeeze/MeshDeformerNew.hpp"

#include <cmath>

#include "engine/render/mesh_instance.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(MeshDeformerNew) {
    d.field("springForce", &MeshDeformerNew::springForce).field("damping", &MeshDeformerNew::damping);
    d.state("uniformScale", &MeshDeformerNew::uniformScale);
    d.field("velocityModified", &MeshDeformerNew::velocityModified)
        .field("attenutedReducer", &MeshDeformerNew::attenutedReducer);
    d.state("maxDisplacement", &MeshDeformerNew::maxDisplacement);
}

void MeshDeformerNew::onLoaded() {
    kit::require(object().get<MeshRenderer>() != nullptr, "springForce",
                 "the slime \"" + object().name() + "\" has no mesh to deform");
}

void MeshDeformerNew::start() {
    deformingMesh = object().get<MeshRenderer>();
    const auto rest = deformingMesh->vertexPositions();
    springs_.reset(rest);
    positions_.assign(rest.begin(), rest.end());
}

// A slime shrunk to nothing along X would divide by zero and fill its
// vertices with NaN for good; it waits until it has a size again.
bool MeshDeformerNew::scaleUsable() const { return std::abs(uniformScale) > 1e-6f; }

void MeshDeformerNew::update() {
    if (!deformingMesh) return;
    uniformScale = object().transform().localScale().x;
    if (!scaleUsable()) return;
    springs_.integrate({uniformScale, springForce, damping, velocityModified, deltaTime()});
    springs_.displaced(positions_);
    deformingMesh->setVertexPositions(positions_);
    // The normals follow the dent every frame, at rest too.
    (void)deformingMesh->meshInstance().normals();
    maxDisplacement = springs_.largestDisplacement() * std::abs(uniformScale);
}

void MeshDeformerNew::AddDeformingForce(const Vec3& point, float force) {
    if (!deformingMesh || !scaleUsable()) return;
    const Vec3 local = object().transform().inverseTransformPoint(point);
    springs_.push({local, uniformScale, force, attenutedReducer, deltaTime()});
}

}  // namespace game
