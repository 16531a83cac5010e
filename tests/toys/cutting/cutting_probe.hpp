#pragma once
// Looking at the cutting toys in scenario tests: their scene files as JSON to
// break on purpose, a behaviour's field from the state dump, screen points of
// world points, and the live objects of a scene.
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/error.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/scene.hpp"
#include "tests/support/harness.hpp"

namespace fb::test {

inline nlohmann::json sceneJson(const std::string& name) {
    std::ifstream in(std::string(FIDGET_SOURCE_DIR) + "/scenes/" + name + ".json");
    return nlohmann::json::parse(in);
}

// The object of the scene file's top-level list with this name.
inline nlohmann::json& topObject(nlohmann::json& scene, const std::string& name) {
    for (auto& o : scene["objects"])
        if (o.value("name", "") == name) return o;
    throw std::runtime_error("no top-level object \"" + name + "\"");
}

inline nlohmann::json field(Harness& h, const std::string& path, const std::string& type, const std::string& name) {
    const nlohmann::json dump = h.dump();
    for (auto& o : dump["objects"])
        if (o["path"] == path)
            for (auto& b : o["behaviours"])
                if (b["type"] == type) return b["fields"][name];
    throw std::runtime_error("no " + type + " on \"" + path + "\"");
}

inline Vec2 screenOf(Harness& h, const Vec3& world) {
    const Vec3 s = h.scene().mainCamera()->worldToScreenPoint(world);
    return {s.x, s.y};
}

inline std::size_t liveObjects(const Scene& scene) {
    std::size_t n = 0;
    std::function<void(const Object&)> walk = [&](const Object& o) {
        ++n;
        for (const auto& c : o.transform().children()) walk(*c);
    };
    for (const auto& r : scene.roots()) walk(*r);
    return n;
}

// Loading the scene text fails with a fault that mentions `needle`.
inline void expectRefused(const nlohmann::json& scene, const std::string& needle) {
    try {
        Harness::json(scene.dump());
        ADD_FAILURE() << "the scene loaded; expected a fault about " << needle;
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find(needle), std::string::npos) << e.what();
    }
}

}  // namespace fb::test
