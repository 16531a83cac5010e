#pragma once
// The round push button of the music toys. Scene files reach it by generator
// name ("button"); code may build it directly.
#include "engine/render/mesh_data.hpp"

namespace game {

using fb::MeshData;
using fb::Vec3;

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

}  // namespace game
