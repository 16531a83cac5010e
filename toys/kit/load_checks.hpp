#pragma once
// What a toy trusts of its scene, said once in its load hook so that a slip in
// the scene data is refused when the scene loads, with the file, the JSON path
// of the field and the fault, instead of crashing at the first touch:
//
//     void onLoaded() override {
//         kit::requireObject(baseObj, "baseObj");
//         kit::requireSounds(popIt, "popIt");
//         kit::requireAnimatorFlag(panda, "panda", "playIt");
//     }
//
// Each check throws fb::LoadError with the path "/field" (or "/field/i" for
// an array entry); the scene loader adds the file and the behaviour's path.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/core/error.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/ref.hpp"

namespace game::kit {

std::string fieldPath(std::string_view field);
std::string fieldPath(std::string_view field, std::size_t index);

// Raises the load error for `field` unless `ok`.
void require(bool ok, std::string_view field, const std::string& fault);

// The object (for a Ref<Object>) or the owner (for a Ref to a component).
inline fb::Object& objectOf(fb::Object& o) { return o; }
template <class C>
fb::Object& objectOf(C& c) { return c.object(); }

// The reference names an object.
template <class T>
void requireObject(const fb::Ref<T>& ref, std::string_view field) {
    if (!ref) throw fb::LoadError::unplaced(fieldPath(field), "must name an object");
}

// The list holds at least one entry and every entry is set.
template <class T>
void requireObjects(const std::vector<fb::Ref<T>>& refs, std::string_view field) {
    if (refs.empty()) throw fb::LoadError::unplaced(fieldPath(field), "must not be empty");
    for (std::size_t i = 0; i < refs.size(); ++i)
        if (!refs[i]) throw fb::LoadError::unplaced(fieldPath(field, i), "must name an object");
}

// Any list (numbers, sprites, positions) that the toy indexes without looking.
template <class V>
void requireNonEmpty(const V& values, std::string_view field) {
    if (values.empty()) throw fb::LoadError::unplaced(fieldPath(field), "must not be empty");
}

// At least `n` entries, for a toy that indexes a list by a fixed count.
template <class V>
void requireAtLeast(const V& values, std::size_t n, std::string_view field) {
    if (values.size() < n)
        throw fb::LoadError::unplaced(fieldPath(field), "needs at least " + std::to_string(n) + " entries, has " +
                                                            std::to_string(values.size()));
}

// The referenced object carries a component of type C (named `what` in the message).
template <class C, class T>
C& requireComponent(const fb::Ref<T>& ref, std::string_view field, std::string_view what) {
    requireObject(ref, field);
    C* c = objectOf(*ref).template get<C>();
    if (!c)
        throw fb::LoadError::unplaced(fieldPath(field), "\"" + objectOf(*ref).name() + "\" has no " + std::string(what));
    return *c;
}

// The referenced object has an animator that knows the flag.
void requireAnimatorFlag(const fb::Ref<fb::Object>& ref, std::string_view field, std::string_view flag);

// A list of sounds to choose from: not empty, every entry names a sound.
void requireSounds(const std::vector<fb::Ref<fb::Sound>>& sounds, std::string_view field);

}  // namespace game::kit
