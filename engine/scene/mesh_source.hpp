#pragma once
// What other modules need to know of a component that holds a mesh (the
// renderer's mesh component): its current vertex positions in the object's
// local space and its triangles. Mesh colliders and behaviours that deform a mesh read it.
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

namespace fb {

class MeshSource {
public:
    virtual ~MeshSource() = default;
    // Rest positions of the mesh as loaded (without blend shapes or rewrites).
    virtual const std::vector<Vec3>& meshPositions() const = 0;
    virtual const std::vector<std::uint32_t>& meshIndices() const = 0;
};

}  // namespace fb
