/*
 * Looks up component classes, their fields and their methods by name, and converts the single
 * argument of a bound method to and from JSON. Both registries are filled while static objects are
 * constructed, then searched by name or walked in key order. An argument goes from JSON through
 * argFromJson into an Arg, and the argTo functions unpack it when the method is invoked, throwing
 * std::invalid_argument on a mismatch.
 */
#include "engine/fields/class_info.hpp"

#include <stdexcept>

namespace fb {

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "an int";
        case ArgKind::Float: return "a float";
        case ArgKind::String: return "a string";
        case ArgKind::Bool: return "a bool";
    }
    return "?";
}

Arg argFromJson(const json& j) {
    if (j.is_null()) return std::monostate{};
    if (j.is_boolean()) return j.get<bool>();
    // Tested before is_number(), which is also true for integers: 3 becomes an int, 3.0 a float.
    if (j.is_number_integer()) return static_cast<int>(j.get<long long>());
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    throw std::invalid_argument("an argument must be null, a number, a string or a bool");
}

json argToJson(const Arg& a) {
    return std::visit(
        [](auto&& v) -> json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return nullptr;
            else
                return v;
        },
        a);
}

int argToInt(const Arg& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    throw std::invalid_argument("this method takes an int");
}
float argToFloat(const Arg& a) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    // A whole number in JSON arrives as an int, so 2 is accepted here as 2.0; argToInt does not
    // convert the other way.
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    throw std::invalid_argument("this method takes a number");
}
bool argToBool(const Arg& a) {
    if (auto* b = std::get_if<bool>(&a)) return *b;
    throw std::invalid_argument("this method takes a bool");
}
std::string argToString(const Arg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    throw std::invalid_argument("this method takes a string");
}

const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* ClassInfo::method(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

ClassRegistry& ClassRegistry::instance() {
    // Built on first use, so registrars in other source files can call it during static
    // initialisation, whatever their order.
    static ClassRegistry r;
    return r;
}

// Keeps the pointer, not a copy, so info must outlive the registry's use; a repeated name replaces
// the earlier entry.
void ClassRegistry::add(const ClassInfo* info) { classes_[info->name] = info; }

const ClassInfo* ClassRegistry::find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::all() const {
    std::vector<const ClassInfo*> out;
    for (auto& [n, c] : classes_) out.push_back(c);
    return out;
}

StaticsRegistry& StaticsRegistry::instance() {
    static StaticsRegistry r;
    return r;
}

void StaticsRegistry::add(std::string key, std::function<json()> read, std::function<void()> reset) {
    statics_[std::move(key)] = {std::move(read), std::move(reset)};
}

json StaticsRegistry::dump() const {
    json out = json::object();
    for (auto& [k, s] : statics_) out[k] = s.read();
    return out;
}

void StaticsRegistry::resetAll() const {
    for (auto& [k, s] : statics_) s.reset();
}

}  // namespace fb
