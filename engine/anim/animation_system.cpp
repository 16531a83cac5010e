#include "engine/anim/animation_system.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/fields/field_traits.hpp"
#include "engine/io/scene_builder.hpp"

namespace fb {

namespace {
// The scene file's "clips" are checked as it loads, so that a bad clip is a
// load error with its path even if no animator plays it.
const bool kClipsSetting = [] {
    registerSceneSetting("clips", [](const nlohmann::json& j, ReadContext& ctx) {
        if (!j.is_object()) ctx.fail("expected {\"name\": {clip…}, …}");
        for (auto& item : j.items()) {
            const std::string& name = item.key();
            const json& clip = item.value();
            ctx.at(name, [&] { AnimationClip::fromJson(clip, name, ctx); });
        }
    });
    return true;
}();
}  // namespace

void AnimationSystem::add(Animator* a) { animators_.push_back(a); }

void AnimationSystem::remove(Animator* a) {
    auto it = std::find(animators_.begin(), animators_.end(), a);
    if (it == animators_.end()) return;
    *it = nullptr;
    compact_ = true;
}

std::shared_ptr<const AnimationClip> AnimationSystem::sharedClip(const std::string& name) {
    if (auto it = shared_.find(name); it != shared_.end()) return it->second;
    const nlohmann::json& settings = scene_.settings();
    if (!settings.contains("clips") || !settings["clips"].is_object() || !settings["clips"].contains(name))
        return nullptr;
    ReadContext ctx;
    ctx.path = "/clips/" + name;
    auto clip = AnimationClip::fromJson(settings["clips"][name], name, ctx);
    shared_.emplace(name, clip);
    return clip;
}

void AnimationSystem::animate(float dt) {
    // Events may add animators (clones) or remove them; those added run from the next frame.
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i]; a && a->isPlaying()) a->advance(dt);
    if (compact_) {
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        compact_ = false;
    }
}

}  // namespace fb
