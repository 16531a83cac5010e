#pragma once
// The pop-it cell the boards are tiled from. Scene files reach it by generator
// name ("bubble"); code may build it directly.
#include "engine/render/mesh_data.hpp"

namespace game {

using fb::MeshData;
using fb::Vec3;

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

}  // namespace game
