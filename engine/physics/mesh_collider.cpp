/*
 * Turns the mesh of an object's MeshSource into Bullet shapes. createShape() copies the mesh into
 * a MeshData on first use and reuses it until the source component changes or refreshMesh() drops
 * it. Non-convex static use gets a light scaled view of one shared triangle tree; everything else
 * gets a convex hull built anew on each call.
 */
#include "engine/physics/mesh_collider.hpp"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/bullet_math.hpp"
#include "engine/scene/mesh_source.hpp"
#include "engine/scene/object.hpp"

namespace fb {

// The mesh as read once from the object's MeshSource, and the triangle tree
// built from it on first need. Scaled shapes keep it alive while they use it.
struct MeshCollider::MeshData {
    const MeshSource* source = nullptr;
    std::vector<btScalar> positions;  // x, y, z per vertex
    std::vector<int> indices;
    // Points into the two vectors above without copying them, so they must not be resized once
    // this exists.
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> tree;

    std::size_t vertexCount() const { return positions.size() / 3; }
};

namespace {

// A scaled view of the shared triangle tree that holds on to it.
class SharedScaledMesh : public btScaledBvhTriangleMeshShape {
public:
    SharedScaledMesh(std::shared_ptr<MeshCollider::MeshData> data, const btVector3& scale)
        : btScaledBvhTriangleMeshShape(data->tree.get(), scale), data_(std::move(data)) {}

private:
    // The Bullet base keeps only a raw pointer to the tree. This reference lets an old shape
    // outlive refreshMesh() or the collider's switch to another mesh.
    std::shared_ptr<MeshCollider::MeshData> data_;
};

}  // namespace

FB_DESCRIBE(MeshCollider) {
    describeCommon(d);
    d.field("convex", &MeshCollider::convex_);
}

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::setConvex(bool on) {
    if (convex_ == on) return;
    convex_ = on;
    shapeChanged();
}

void MeshCollider::refreshMesh() {
    // Only this collider's reference goes; shapes already made keep the old data until they are
    // replaced.
    data_.reset();
    shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::createShape(const Vec3& scale, ShapeUse use) {
    const MeshSource* source = object().get<MeshSource>();
    if (!source) return nullptr;
    if (!data_ || data_->source != source) {
        auto d = std::make_shared<MeshData>();
        d->source = source;
        for (const Vec3& p : source->meshPositions()) d->positions.insert(d->positions.end(), {p.x, p.y, p.z});
        const auto& idx = source->meshIndices();
        // Leaves out a trailing partial triangle: 8 indices give 6.
        const std::size_t whole = idx.size() / 3 * 3;
        for (std::size_t i = 0; i < whole; ++i)
            if (idx[i] < d->vertexCount()) d->indices.push_back(static_cast<int>(idx[i]));
        d->indices.resize(d->indices.size() / 3 * 3);
        data_ = std::move(d);
    }
    if (data_->vertexCount() == 0) return nullptr;

    if (!convex_ && use == ShapeUse::Static) {
        if (data_->indices.empty()) return nullptr;
        // Built once and kept at scale 1, as the scale is applied by each view.
        if (!data_->tree) {
            data_->triangles = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(data_->indices.size() / 3), data_->indices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(data_->vertexCount()), data_->positions.data(),
                static_cast<int>(3 * sizeof(btScalar)));
            data_->tree = std::make_unique<btBvhTriangleMeshShape>(data_->triangles.get(), true);
        }
        return std::make_unique<SharedScaledMesh>(data_, toBt(scale));
    }

    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update, which would otherwise run for every point;
    // recalcLocalAabb() does it once at the end.
    for (std::size_t i = 0; i < data_->vertexCount(); ++i)
        hull->addPoint(btVector3(data_->positions[3 * i], data_->positions[3 * i + 1], data_->positions[3 * i + 2]),
                       false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    hull->setLocalScaling(toBt(scale));
    // A hull's margin lies outside it: keep it thin so things rest on the surface.
    btVector3 lo, hi;
    hull->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 extent = hi - lo;
    const float thinnest = std::min({extent.x(), extent.y(), extent.z()});
    // Five percent of the thinnest side, within limits: a measured 0.1 gives 0.005, while 1 would
    // give 0.05 and is cut to 0.01.
    hull->setMargin(std::clamp(0.05f * thinnest, 1e-4f, 0.01f));
    return hull;
}

}  // namespace fb
