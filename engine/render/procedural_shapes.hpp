#pragma once
// The shapes the game's toys are made of, built in code. Scene files reach
// them by name through procedural_mesh.hpp; code (the renderer gallery, tests)
// may call them directly. Sizes are in scene units, segment counts per full
// turn unless noted. +Y is up; every shape is centred on the origin unless
// its comment says otherwise. Callers are expected to pass sensible values;
// the named-generator layer checks scene-file input before it gets here.
#include <string>

#include "engine/render/mesh_data.hpp"

namespace fb {

struct RoundedBoxShape {
    Vec3 size{1, 1, 1};
    float radius = 0.1f;  // 0 gives a sharp box with flat faces
    int segments = 4;     // per quarter round of an edge
    // Extra grid lines on the flat part of each face along x, y, z (1 = none);
    // a mesh that is deformed later wants more.
    glm::ivec3 flatSteps{1, 1, 1};
};
MeshData makeRoundedBox(const RoundedBoxShape& s);

MeshData makeSphere(float radius, int segments, int rings);
// Axis along Y; caps closed or the side left open as a tube.
MeshData makeCylinder(float radius, float height, int segments, bool caps);
// Total height includes both hemispherical ends; rings per end.
MeshData makeCapsule(float radius, float height, int segments, int rings);
// Ring in the XZ plane around the Y axis.
MeshData makeTorus(float majorRadius, float minorRadius, int segments, int sides);
// Base at y = -height/2, tip at +height/2.
MeshData makeCone(float radius, float height, int segments, bool cap);
// Faces +Y; size along X and Z.
MeshData makePlane(Vec2 size, int subdivisions);

// One pop-it cell: a thin sheet with a dome in the middle, the sheet's mid
// plane at y = 0. Blend shape 0 "popped" pushes the dome through to the other
// side (the dome becomes a dimple, the dimple underneath a dome). A square
// outline lets cells tile into a board edge to edge.
struct BubbleShape {
    float radius = 0.4f;     // of the dome at its base
    float height = 0.22f;    // of the dome above the sheet
    float thickness = 0.06f;
    float cellSize = 1.0f;   // outline diameter (round) or side (square)
    bool square = false;
    int segments = 32;
    int rings = 8;           // across the dome
};
MeshData makeBubble(const BubbleShape& s);

// A round push button standing on y = 0: a base with a cap on it. Blend shape
// 0 "pressed" lowers the cap by `travel`.
struct ButtonShape {
    float radius = 0.5f;      // of the base
    float height = 0.15f;     // of the base
    float capRadius = 0.35f;
    float capHeight = 0.2f;
    float travel = 0.12f;
    int segments = 40;
};
MeshData makeButton(const ButtonShape& s);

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

// A ball built from a subdivided cube pushed onto the sphere, so its vertices
// are spread evenly for squeezing. Blend shape 0 "squashed" flattens it to
// `squash` of its height, keeping its volume.
MeshData makeBall(float radius, int segments, float squash);

}  // namespace fb
