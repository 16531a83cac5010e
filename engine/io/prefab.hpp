#pragma once
// A template: an object description (with children) that can be cloned into
// the running scene any number of times. Templates live in scenes/templates/
// (one per file, loaded by name) or in a scene file's "templates" section.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/fields/field_traits.hpp"

namespace fb {

struct Prefab {
    std::string name;
    std::string file;      // where it was read, for error messages
    std::string jsonPath;  // of the object description inside that file
    nlohmann::json object;
};

using PrefabRef = std::shared_ptr<const Prefab>;

// A template field reads the template's name.
template <>
struct FieldTraits<PrefabRef> {
    static void read(PrefabRef& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const PrefabRef& v, const WriteContext&) {
        return v ? nlohmann::json(v->name) : nlohmann::json(nullptr);
    }
};

}  // namespace fb
