#pragma once
// A collider made from the mesh of its object ("mesh_collider": convex, plus
// the common collider fields). The mesh comes from the object's MeshSource
// component (its rest positions). With `convex` the shape is the mesh's convex
// hull; without, it is the exact triangle mesh, which only static colliders
// and kinematic bodies can use: on a dynamic body the hull stands in for it.
// Without a MeshSource the collider has no shape and touches nothing.
#include <memory>

#include "engine/physics/collider.hpp"

namespace fb {

class MeshCollider : public Collider {
    FB_COMPONENT(MeshCollider, "mesh_collider")
public:
    MeshCollider();
    ~MeshCollider() override;

    bool convex() const { return convex_; }
    void setConvex(bool on);
    // Reads the mesh again (after the mesh component was given a new mesh).
    void refreshMesh();

    std::unique_ptr<btCollisionShape> createShape(const Vec3& scale, ShapeUse use) override;
    bool concave() const override { return !convex_; }

    struct MeshData;

private:
    bool convex_ = false;
    std::shared_ptr<MeshData> data_;  // shared with the shapes made from it
};

}  // namespace fb
