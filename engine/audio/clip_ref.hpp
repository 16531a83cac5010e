#pragma once
// A sound clip named in a scene file: "clip": "chime". The name is looked up in
// the engine's clip library while the file loads, so a misspelt clip is a load
// error that names the file and the JSON path, and the clip is made then (a
// synthesized clip takes a few milliseconds) rather than at its first play.
// null is no clip.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/clip.hpp"
#include "engine/fields/field_traits.hpp"

namespace fb {

class ClipRef {
public:
    ClipRef() = default;
    ClipRef(const AudioClip* clip) : clip_(clip) {}

    const AudioClip* get() const { return clip_; }
    operator const AudioClip*() const { return clip_; }
    explicit operator bool() const { return clip_ != nullptr; }
    // Empty for no clip.
    std::string name() const { return clip_ ? clip_->name : std::string(); }

private:
    const AudioClip* clip_ = nullptr;
};

template <>
struct FieldTraits<ClipRef> {
    static void read(ClipRef& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const ClipRef& v, const WriteContext&) {
        return v ? nlohmann::json(v.name()) : nlohmann::json(nullptr);
    }
};

}  // namespace fb
