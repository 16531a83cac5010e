#pragma once
// Looking at the music toys in a scenario test: tags, heights, the notes that
// sounded, and the rendered mix.
#include <string>
#include <vector>

#include "engine/audio/audio_module.hpp"
#include "engine/audio/sound.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/scene.hpp"
#include "tests/support/harness.hpp"

namespace fb::test {

inline std::string tagOf(Harness& h, const std::string& path) { return h.object(path).tag(); }
inline float localY(Harness& h, const std::string& path) { return h.object(path).transform().localPosition().y; }
inline float localX(Harness& h, const std::string& path) { return h.object(path).transform().localPosition().x; }

// The clips of every sound.play so far, in order.
inline std::vector<std::string> clipsPlayed(Harness& h) {
    std::vector<std::string> out;
    for (auto& e : h.events("sound.play")) out.push_back(e["clip"].is_string() ? e["clip"].get<std::string>() : "");
    return out;
}

// A point on screen where the pick ray meets nothing (the sky above the toy).
inline Vec2 emptySky() { return {540, 1500}; }

// The screen point of a world position, for places on a toy's body that no
// object stands at.
inline Vec2 screenOf(Harness& h, const Vec3& world) {
    return Vec2(h.scene().mainCamera()->worldToScreenPoint(world));
}

// Mono mix of the next `n` frames (left channel), with mixing switched on.
inline std::vector<float> mixFrames(Harness& h, int n) {
    AudioModule* audio = audioOf(h.engine());
    audio->setMixing(true);
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
        h.frames(1);
        const auto& block = audio->lastFrameMix();
        for (std::size_t k = 0; k + 1 < block.size(); k += 2) out.push_back(block[k]);
    }
    return out;
}

}  // namespace fb::test
