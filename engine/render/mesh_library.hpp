#pragma once
// Procedural meshes shared between the objects that show them: a scene with
// eighty pieces or a board of forty cells builds each distinct
// (generator, parameters) once and every renderer holds the same MeshData.
// A mesh lives while some renderer holds it; the next request after that
// builds it again.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/mesh_data.hpp"

namespace fb {

// Validates (LoadError naming the parameter, as validateMeshParams) and
// returns the shared mesh. Parameters left out and parameters given at their
// default value name the same mesh.
MeshPtr sharedProceduralMesh(const std::string& generator, const nlohmann::json& params);

// How many meshes have been built so far (for tests of the sharing).
std::uint64_t proceduralMeshBuilds();

}  // namespace fb
