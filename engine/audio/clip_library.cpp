/*
 * Resolves clip names to pointers, trying registered WAV files first, then the synthesized clips
 * already handed out, then the process-wide store, whose answer is remembered for next time.
 * Registering a WAV under a name changes what later lookups get, while pointers given out earlier
 * keep their old samples.
 */
#include "engine/audio/clip_library.hpp"

#include <algorithm>
#include <filesystem>

#include "engine/audio/clip_recipes.hpp"
#include "engine/audio/synthesized_clips.hpp"
#include "engine/audio/wav.hpp"

namespace fb {

const AudioClip* ClipLibrary::findClip(std::string_view name) {
    if (auto it = files_.find(name); it != files_.end()) return it->second.get();
    if (auto it = synthesized_.find(name); it != synthesized_.end()) return it->second;
    const AudioClip* clip = SynthesizedClips::process().find(name);
    // Misses are not remembered, so an unknown name asks the shared store each time.
    if (clip) synthesized_.emplace(std::string(name), clip);
    return clip;
}

std::vector<std::string> ClipLibrary::clipNames() const {
    std::vector<std::string> names = synthesizedClipNames();
    for (const auto& [name, clip] : files_) names.push_back(name);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

const AudioClip* ClipLibrary::registerFileClip(std::string name, const std::string& path) {
    // Loaded before the map is touched: if this throws, the name keeps the clip it had.
    auto clip = std::make_unique<AudioClip>(loadWavClip(path, name));
    auto& slot = files_[std::move(name)];
    if (slot) retired_.push_back(std::move(slot));
    slot = std::move(clip);
    return slot.get();
}

int ClipLibrary::addSearchDir(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return 0;
    std::vector<fs::path> wavs;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (entry.is_regular_file(ec) && ext == ".wav") wavs.push_back(entry.path());
    }
    // Sorted, so that which file wins a clash of names never depends on the
    // order the file system lists them in.
    std::sort(wavs.begin(), wavs.end());
    // A later registration replaces an earlier one, so of chime.WAV and chime.wav the second,
    // sorting later, answers to "chime".
    for (const fs::path& p : wavs) registerFileClip(p.stem().string(), p.string());
    return static_cast<int>(wavs.size());
}

}  // namespace fb
