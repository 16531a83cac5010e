#include "engine/render/mesh_library.hpp"

#include <array>
#include <unordered_map>

#include "engine/render/procedural_mesh.hpp"

namespace fb {

namespace {

struct Library {
    std::unordered_map<std::string, std::weak_ptr<const MeshData>> meshes;
    std::uint64_t builds = 0;
    struct Recent {
        std::string generator;
        nlohmann::json params;
        std::weak_ptr<const MeshData> mesh;
    };
    std::array<Recent, 16> recent;  // the last meshes asked for, by the parameters as given
    std::size_t nextRecent = 0;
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
    Library& lib = library();
    // Clones ask for the same few meshes again and again, with the parameters
    // written the same way: those are found before any checking or key building
    // (parameters that passed the check once pass it again).
    for (const Library::Recent& r : lib.recent)
        if (r.generator == generator && r.params == params)
            if (MeshPtr mesh = r.mesh.lock()) return mesh;
    validateMeshParams(generator, params);
    const MeshGeneratorInfo* info = findMeshGenerator(generator);
    auto& slot = lib.meshes[keyOf(*info, params)];
    MeshPtr mesh = slot.lock();
    if (!mesh) {
        mesh = std::make_shared<const MeshData>(makeProceduralMesh(generator, params));
        ++lib.builds;
        slot = mesh;
    }
    lib.recent[lib.nextRecent] = {generator, params, mesh};
    lib.nextRecent = (lib.nextRecent + 1) % lib.recent.size();
    return mesh;
}

std::uint64_t proceduralMeshBuilds() { return library().builds; }

}  // namespace fb
