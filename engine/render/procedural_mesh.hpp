#pragma once
// Meshes named in scene files: a generator name plus a JSON object of
// parameters, e.g. {"generator": "sphere", "params": {"radius": 0.5}}.
//
// Every parameter is optional and has a default. A mistake (an unknown
// generator, a parameter the generator does not have, a value of the wrong
// type or out of range) throws fb::LoadError whose fault names the parameter;
// file and JSON path are left empty for the scene loader to fill in.
// Checking needs no GPU, so `--validate` and headless runs use it freely.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.hpp"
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

// Reads a generator's validated parameters, falling back to each one's default.
class MeshParams {
public:
    MeshParams(const MeshGeneratorInfo& info, const nlohmann::json& values) : info_(info), values_(values) {}

    float number(const std::string& name) const;
    int integer(const std::string& name) const;
    bool flag(const std::string& name) const;
    std::string choice(const std::string& name) const;
    Vec2 vec2(const std::string& name) const;
    Vec3 vec3(const std::string& name) const;
    // A fault that involves more than one parameter (LoadError naming `param`).
    [[noreturn]] void fail(const std::string& param, const std::string& what) const;

private:
    const nlohmann::json& value(const std::string& name) const;
    const MeshGeneratorInfo& info_;
    const nlohmann::json& values_;
};

struct MeshGenerator {
    MeshGeneratorInfo info;
    // Faults that involve more than one parameter; may be empty.
    std::function<void(const MeshParams&)> check;
    std::function<MeshData(const MeshParams&)> build;
};

// Game content adds its own shapes by name, from a
// static registration in its own folder; the engine keeps the primitives.
// A name registered twice is a programming error (std::logic_error).
void registerMeshGenerator(MeshGenerator generator);

// Parameter declarations for a generator's info.
namespace mesh_params {
MeshParamInfo number(std::string name, double def, double min, double max, std::string description,
                     bool minExclusive = false);
MeshParamInfo positive(std::string name, double def, std::string description);  // (0, 1000]
MeshParamInfo integer(std::string name, int def, int min, int max, std::string description);
MeshParamInfo boolean(std::string name, bool def, std::string description);
MeshParamInfo vec3(std::string name, nlohmann::json def, std::string description);
MeshParamInfo vec2(std::string name, nlohmann::json def, std::string description);
MeshParamInfo choice(std::string name, std::string def, std::vector<std::string> choices, std::string description);
MeshParamInfo segments(int def);  // divisions around an axis, 3 to 512
// A number as fault messages show it ("0.25").
std::string numberText(double v);
// A "radius" that rounds the edges of a box of the vec3 parameter `sizeName`
// may be at most half its smallest side.
void checkBoxRadius(const MeshParams& p, const char* sizeName);
}  // namespace mesh_params

// All generators in a stable order.
const std::vector<MeshGeneratorInfo>& meshGenerators();
// Null when there is no generator of that name.
const MeshGeneratorInfo* findMeshGenerator(const std::string& name);

// Throws LoadError on the first fault; `params` may be null or an object.
void validateMeshParams(const std::string& generator, const nlohmann::json& params);

// Validates, then builds.
MeshData makeProceduralMesh(const std::string& generator, const nlohmann::json& params);

}  // namespace fb
