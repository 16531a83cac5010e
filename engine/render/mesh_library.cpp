#include "engine/render/mesh_library.hpp"

#include <unordered_map>

#include "engine/render/procedural_mesh.hpp"

namespace fb {

namespace {

struct Library {
    std::unordered_map<std::string, std::weak_ptr<const MeshData>> meshes;
    std::uint64_t builds = 0;
};

Library& library() {
    static Library l;
    return l;
}

// The generator's name and every parameter, given or default, in declared order.
std::string keyOf(const MeshGeneratorInfo& info, const nlohmann::json& params) {
    nlohmann::json full = nlohmann::json::array();
    for (const MeshParamInfo& p : info.params) {
        const bool given = params.is_object() && params.contains(p.name);
        nlohmann::json v = given ? params[p.name] : p.defaultValue;
        // 32 and 32.0 are the same number of segments.
        if (v.is_number()) v = v.get<double>();
        full.push_back(std::move(v));
    }
    return info.name + full.dump();
}

}  // namespace

MeshPtr sharedProceduralMesh(const std::string& generator, const nlohmann::json& params) {
    validateMeshParams(generator, params);
    const MeshGeneratorInfo* info = findMeshGenerator(generator);
    Library& lib = library();
    auto& slot = lib.meshes[keyOf(*info, params)];
    if (MeshPtr mesh = slot.lock()) return mesh;
    auto mesh = std::make_shared<const MeshData>(makeProceduralMesh(generator, params));
    ++lib.builds;
    slot = mesh;
    return mesh;
}

std::uint64_t proceduralMeshBuilds() { return library().builds; }

}  // namespace fb
