#include "engine/audio/synthesized_clips.hpp"

#include <cstdio>

#include "engine/audio/clip_fingerprint.hpp"
#include "engine/audio/clip_recipes.hpp"

namespace fb {

SynthesizedClips::SynthesizedClips(std::string packPath, std::string fingerprint, Log log)
    : packPath_(std::move(packPath)), fingerprint_(std::move(fingerprint)), log_(std::move(log)) {}

std::string SynthesizedClips::bakedPackPath() { return FIDGET_CLIP_PACK; }

SynthesizedClips& SynthesizedClips::process() {
    static SynthesizedClips clips(bakedPackPath(), std::string(clipRecipeFingerprint()),
                                  [](const std::string& line) { std::fprintf(stderr, "fidgetbox: %s\n", line.c_str()); });
    return clips;
}

const AudioClip* SynthesizedClips::find(std::string_view name) {
    std::lock_guard<std::mutex> hold(lock_);
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
    // Only a name with a recipe is answered: a pack is a faster way to the recipe's clip, never a source of its own.
    if (!hasClipRecipe(name)) return nullptr;
    std::optional<AudioClip> made = fromPack(name);
    if (!made) made = synthesizeClip(name);
    if (!made) return nullptr;
    return clips_.emplace(std::string(name), std::make_unique<const AudioClip>(std::move(*made))).first->second.get();
}

std::optional<AudioClip> SynthesizedClips::fromPack(std::string_view name) {
    if (!packTried_) {
        packTried_ = true;
        if (packPath_.empty()) return std::nullopt;
        try {
            pack_.emplace(ClipPack::open(packPath_, fingerprint_));
        } catch (const ClipPackError& e) {
            givePackUp(e.what());
        }
    }
    if (!pack_) return std::nullopt;
    try {
        return pack_->read(name);
    } catch (const ClipPackError& e) {
        givePackUp(e.what());
        return std::nullopt;
    }
}

// One fault is enough to distrust the whole file: the rest is synthesized, and the log says so once.
void SynthesizedClips::givePackUp(const std::string& fault) {
    pack_.reset();
    if (log_) log_("the baked clips " + packPath_ + " are not used (" + fault + "); the clips are synthesized instead");
}

}  // namespace fb
