#pragma once
// A generator's mesh next to its first blend shape at full weight, and the
// faults of scene data that a generator must refuse: what the tests of the
// game's own shapes check them with.
#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/error.hpp"
#include "engine/render/mesh_instance.hpp"
#include "engine/render/procedural_mesh.hpp"

namespace fb::test {

struct Morph {
    MeshData rest;
    std::vector<Vec3> target;
};

inline Morph morphFully(const std::string& generator, const nlohmann::json& params = nlohmann::json::object()) {
    auto mesh = std::make_shared<const MeshData>(makeProceduralMesh(generator, params));
    MeshInstance inst(mesh);
    inst.setBlendWeight(0, 100);
    return {*mesh, {inst.positions().begin(), inst.positions().end()}};
}

inline float maxY(std::span<const Vec3> ps) {
    float y = -1e9f;
    for (const Vec3& p : ps) y = std::max(y, p.y);
    return y;
}

// The parameter fault is refused with a message that names `mustMention`.
inline void expectRefused(const std::string& generator, const nlohmann::json& params, const std::string& mustMention) {
    try {
        validateMeshParams(generator, params);
        ADD_FAILURE() << generator << " accepted " << params.dump();
    } catch (const LoadError& e) {
        EXPECT_NE(e.fault().find(mustMention), std::string::npos) << e.fault();
    }
}

inline void expectBounds(const std::string& generator, const nlohmann::json& params, Vec3 min, Vec3 max) {
    const Bounds b = makeProceduralMesh(generator, params).bounds();
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(b.min[k], min[k], 1e-4f) << generator << " axis " << k;
        EXPECT_NEAR(b.max[k], max[k], 1e-4f) << generator << " axis " << k;
    }
}

}  // namespace fb::test
