#pragma once
// One slime: every vertex of its mesh is a mass on a spring tied to its rest
// place. Each frame the springs pull the vertices back and damping bleeds off
// their speed; a press pushes them away from the touched point with a force
// that falls off with distance. Distances are measured at the slime's scale
// and steps divided by it, so a dent is as big in the world at any size.
#include <vector>

#include "engine/behaviour/behaviour.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "toys/squeeze/slime_springs.hpp"

namespace game {

class MeshDeformerNew : public fb::Behaviour {
    FB_BEHAVIOUR(MeshDeformerNew)
public:
    float springForce = 20;
    float damping = 5;
    float velocityModified = 0;
    float attenutedReducer = 0;

    void start() override;
    void update() override;

    // One frame's push of strength `force` at a world point.
    void AddDeformingForce(const fb::Vec3& point, float force);

    const SlimeSprings& springs() const { return springs_; }

protected:
    void onLoaded() override;

private:
    fb::MeshRenderer* deformingMesh = nullptr;
    float uniformScale = 1;
    float maxDisplacement = 0;  // largest distance of a vertex from rest, in world units
    SlimeSprings springs_;
    std::vector<fb::Vec3> positions_;  // scratch for the mesh rewrite
    bool scaleUsable() const;

    friend struct fb::Describer<MeshDeformerNew>;
};

}  // namespace game
