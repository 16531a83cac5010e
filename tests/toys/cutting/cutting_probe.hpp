#pragma once
// Looking at and playing the cutting toys in scenario tests: their scene files
// (as JSON or text) to break on purpose, a behaviour's field from the state
// dump, screen points of world points, the pieces of a scene by tag, the live
// objects of a scene, and a seeded random player for the bounded-play checks.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/error.hpp"
#include "engine/core/random.hpp"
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

// Loading the scene text fails with a fault that mentions `needle`.
inline void expectRefused(const nlohmann::json& scene, const std::string& needle) {
    try {
        Harness::json(scene.dump());
        ADD_FAILURE() << "the scene loaded; expected a fault about " << needle;
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find(needle), std::string::npos) << e.what();
    }
}

inline std::size_t taggedCount(Harness& h, const std::string& tag) {
    std::size_t n = 0;
    h.scene().forEach([&](Object& o) { n += o.compareTag(tag) && !o.destroyPending(); });
    return n;
}

inline std::string sceneText(const std::string& name) {
    std::ifstream in(std::string(FIDGET_SOURCE_DIR) + "/scenes/" + name + ".json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the first occurrence of `from` in the text; fails loudly when absent.
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("\"" + from + "\" not in the scene text");
    return text.replace(at, from.size(), to);
}

// A player who puts one to three fingers down at random places, slides them
// and lifts them, for `frames` frames.
inline void randomFingers(Harness& h, int frames, std::uint64_t seed) {
    Random r(seed);
    bool down[3] = {false, false, false};
    for (int f = 0; f < frames; ++f) {
        const int id = r.range(0, 3);
        const Vec2 p(r.range(0.0f, 1080.0f), r.range(0.0f, 1700.0f));
        const int what = r.range(0, 10);
        if (!down[id] && what < 3) {
            h.fingerDown(id, p);
            down[id] = true;
        } else if (down[id] && what < 8) {
            h.fingerMove(id, p);
        } else if (down[id]) {
            h.fingerUp(id);
            down[id] = false;
        }
        h.frames(1);
    }
    for (int id = 0; id < 3; ++id)
        if (down[id]) h.fingerUp(id);
    h.frames(1);
}

}  // namespace fb::test
