#pragma once
// Meshes named in scene files: a generator name plus a JSON object of
// parameters, e.g. {"generator": "sphere", "params": {"radius": 0.5}}.
//
// Every parameter is optional and has a default. A mistake (an unknown
// generator, a parameter the generator does not have, a value of the wrong
// type or out of range) throws fb::LoadError whose fault names the parameter;
// file and JSON path are left empty for the scene loader to fill in.
// Checking needs no GPU, so `--validate` and headless runs use it freely.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/mesh_data.hpp"

namespace fb {

enum class MeshParamType {
    Number,   // a JSON number
    Integer,  // a JSON integer (a float with no fraction is accepted)
    Boolean,
    Vec2,     // [x, z], or one number for both
    Vec3,     // [x, y, z], or one number for all three
    Choice,   // one of a few strings
};

struct MeshParamInfo {
    std::string name;
    MeshParamType type;
    nlohmann::json defaultValue;
    double min = 0, max = 0;  // inclusive range for numbers, integers and vector parts
    bool minExclusive = false;
    std::vector<std::string> choices;
    std::string description;
};

struct MeshGeneratorInfo {
    std::string name;
    std::string description;
    std::vector<MeshParamInfo> params;
    std::vector<std::string> blendShapes;  // in shape order
};

// All generators in a stable order.
const std::vector<MeshGeneratorInfo>& meshGenerators();
// Null when there is no generator of that name.
const MeshGeneratorInfo* findMeshGenerator(const std::string& name);

// Throws LoadError on the first fault; `params` may be null or an object.
void validateMeshParams(const std::string& generator, const nlohmann::json& params);

// Validates, then builds.
MeshData makeProceduralMesh(const std::string& generator, const nlohmann::json& params);

}  // namespace fb
