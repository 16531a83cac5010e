/*
 * Builds field paths and throws the load errors of the checks that need no template; the first
 * failed check ends the load hook that called it.
 */
#include "toys/kit/load_checks.hpp"

#include "engine/anim/animator.hpp"

namespace game::kit {

std::string fieldPath(std::string_view field) { return "/" + std::string(field); }
// The index counts from 0: "popIt" with 2 gives "/popIt/2".
std::string fieldPath(std::string_view field, std::size_t index) {
    return fieldPath(field) + "/" + std::to_string(index);
}

void require(bool ok, std::string_view field, const std::string& fault) {
    if (!ok) throw fb::LoadError::unplaced(fieldPath(field), fault);
}

// A null reference or a missing animator already throws in requireComponent, so the name can be
// read from ref below.
void requireAnimatorFlag(const fb::Ref<fb::Object>& ref, std::string_view field, std::string_view flag) {
    fb::Animator& a = requireComponent<fb::Animator>(ref, field, "animator");
    if (!a.hasFlag(flag))
        throw fb::LoadError::unplaced(
            fieldPath(field), "the animator of \"" + ref->name() + "\" has no flag \"" + std::string(flag) + "\"");
}

void requireSounds(const std::vector<fb::Ref<fb::Sound>>& sounds, std::string_view field) {
    if (sounds.empty()) throw fb::LoadError::unplaced(fieldPath(field), "needs at least one sound");
    // Stops at the first unset entry, so one error names one index.
    for (std::size_t i = 0; i < sounds.size(); ++i)
        if (!sounds[i]) throw fb::LoadError::unplaced(fieldPath(field, i), "names no sound");
}

}  // namespace game::kit
