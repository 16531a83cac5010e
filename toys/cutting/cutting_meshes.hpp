#pragma once
// What the knives and machines cut: a bendable pipe and a slab that opens
// along a cut. Scene files reach them by generator name ("pipe", "slab");
// code may build them directly.
#include "engine/render/mesh_data.hpp"

namespace game {

using fb::MeshData;
using fb::Vec3;

// A tube along Y with rounded lips. Blend shape 0 "bent" bends it by
// `bendDegrees` towards +X, keeping its length along the axis.
struct PipeShape {
    float radius = 0.3f;
    float innerRadius = 0.22f;
    float length = 2.0f;
    float bendDegrees = 90.0f;
    int segments = 32;
    int lengthSegments = 24;
};
MeshData makePipe(const PipeShape& s);

// A block with rounded edges (kinetic sand, a soap bar). Blend shape 0 "cut"
// opens a notch across it at x = 0: the two halves move apart by `cutGap`
// while the line of the cut sinks by `cutDepth` of the height.
struct SlabShape {
    Vec3 size{2.0f, 0.5f, 1.0f};
    float radius = 0.06f;
    int segments = 3;
    int subdivisions = 24;  // grid lines across x; rounded up to an even count
    float cutGap = 0.15f;
    float cutDepth = 0.8f;
};
MeshData makeSlab(const SlabShape& s);

}  // namespace game
