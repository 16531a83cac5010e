#pragma once
// Basic shapes built in code. Scene files reach them by name through
// procedural_mesh.hpp; code (the renderer gallery, tests, the game's own
// shapes) may call them directly. Sizes are in scene units, segment counts per full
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

class MeshBuilder;
// The rounded box added into a builder, for shapes that reshape it further
// (blend shapes computed from its vertices).
void addRoundedBox(MeshBuilder& b, const RoundedBoxShape& s);
// Height above its base of a spherical cap of base radius `capRadius` and
// height `capHeight`, at distance r from its axis.
float sphericalCapHeight(float capRadius, float capHeight, float r);

}  // namespace fb
