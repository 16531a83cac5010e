#pragma once
// Drives a scene's animators in the animation slot of the frame (after the
// tweens) and keeps the clips that the scene file shares under its top-level
// "clips" key: {"clips": {"name": {clip…}, …}} (format in animation_clip.hpp).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

class Animator;

class AnimationSystem : public SceneSystem {
public:
    explicit AnimationSystem(Scene& scene) : scene_(scene) {}

    void add(Animator* a);
    void remove(Animator* a);

    // A clip of the scene's "clips" by name; null when the scene has none of that name.
    std::shared_ptr<const AnimationClip> sharedClip(const std::string& name);

    void animate(float dt) override;

private:
    Scene& scene_;
    std::vector<Animator*> animators_;  // in the order they joined; removed ones are null until compacted
    bool compact_ = false;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> shared_;
};

}  // namespace fb
