#pragma once
// The squeeze ball. Scene files reach it by generator name ("ball"); code may
// build it directly.
#include "engine/render/mesh_data.hpp"

namespace game {

using fb::MeshData;
using fb::Vec3;

// A ball built from a subdivided cube pushed onto the sphere, so its vertices
// are spread evenly for squeezing. Blend shape 0 "squashed" flattens it to
// `squash` of its height, keeping its volume.
MeshData makeBall(float radius, int segments, float squash);

}  // namespace game
