#pragma once
// A template: an object description (with children) that can be cloned into
// the running scene any number of times. Templates live in scenes/templates/
// (one per file, loaded by name) or in a scene file's "templates" section.
//
// A running scene builds each template it clones once and copies the built
// objects after that, so a template's description must not change once it has
// been cloned (make a new Prefab instead).
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/fields/field_traits.hpp"

namespace fb {

// Tells one template apart from any other, also from one made later at the
// same address; a copy of a Prefab is a template of its own.
class PrefabIdentity {
public:
    PrefabIdentity() : token_(std::make_shared<char>()) {}
    PrefabIdentity(const PrefabIdentity&) : PrefabIdentity() {}
    PrefabIdentity& operator=(const PrefabIdentity&) {
        token_ = std::make_shared<char>();
        return *this;
    }
    std::weak_ptr<const void> token() const { return token_; }
    bool is(const std::weak_ptr<const void>& t) const { return !t.owner_before(token_) && !token_.owner_before(t); }

private:
    std::shared_ptr<const void> token_;
};

struct Prefab {
    std::string name;
    std::string file;      // where it was read, for error messages
    std::string jsonPath;  // of the object description inside that file
    nlohmann::json object;
    PrefabIdentity identity = {};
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
