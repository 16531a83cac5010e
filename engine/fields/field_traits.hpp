#pragma once
// How one field type is read from and written to JSON. Modules add
// specialisations for their own types (clips, sprites, meshes, enums).
//
// References: "@Path/To/Object" names an object; for a component-typed field
// it names the object that carries the component, "@Path#2" picking the third
// component of that type. null is an absent reference. References are
// resolved after the whole file (or clone) is built, so they may point forward.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/error.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/ref.hpp"

namespace fb {

class Engine;
class Scene;
struct Prefab;

// Where a value being read comes from, and the references waiting to be resolved.
class ReadContext {
public:
    struct Fixup {
        std::string ref;        // without the leading '@'
        std::string file, path; // for error messages
        std::function<void(Object*)> apply;  // may throw an unplaced LoadError
    };

    std::string file;
    std::string path;  // JSON pointer of the value being read
    // The engine the objects are built for: fields that name engine resources
    // (sound clips) look them up through it. Null outside a scene build.
    Engine* engine = nullptr;

    // A context that reads a part of a file without knowing which (a component
    // reading its own description once loaded) raises an unplaced error; the
    // builder places it.
    [[noreturn]] void fail(const std::string& fault) const;
    void deferRef(std::string ref, std::function<void(Object*)> apply) {
        fixups.push_back({std::move(ref), file, path, std::move(apply)});
    }
    // Runs fn with path extended by "/" + key.
    template <class F>
    void at(const std::string& key, F&& fn) {
        // An error leaves the path where it happened; the build is over then anyway.
        const std::size_t length = path.size();
        path += '/';
        path += key;
        fn();
        path.resize(length);
    }

    std::vector<Fixup> fixups;
    // Finds a template by name for template fields; null when there is none.
    std::function<std::shared_ptr<const Prefab>(const std::string&)> findTemplate;
};

// How references are written: a clone writes its own tokens.
struct WriteContext {
    std::function<std::string(const Object*)> refToken;  // empty: the object's scene path
    std::string refString(const Object* o) const {
        if (!o) return {};
        return "@" + (refToken ? refToken(o) : o->path());
    }
};

template <class T, class Enable = void>
struct FieldTraits;

// The common types are read and written in field_traits.cpp, once, rather
// than in every file that describes a field of them.
template <>
struct FieldTraits<bool> {
    static void read(bool& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const bool& v, const WriteContext&);
};

template <>
struct FieldTraits<int> {
    static void read(int& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const int& v, const WriteContext&);
};

namespace detail {
double readNumber(const nlohmann::json& j, ReadContext& ctx);
nlohmann::json writeNumber(double v);
}  // namespace detail

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static void read(F& v, const nlohmann::json& j, ReadContext& ctx) { v = static_cast<F>(detail::readNumber(j, ctx)); }
    static nlohmann::json write(const F& v, const WriteContext&) { return detail::writeNumber(v); }
};

template <>
struct FieldTraits<std::string> {
    static void read(std::string& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const std::string& v, const WriteContext&);
};

template <>
struct FieldTraits<Vec2> {
    static void read(Vec2& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const Vec2& v, const WriteContext&);
};
template <>
struct FieldTraits<Vec3> {
    static void read(Vec3& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const Vec3& v, const WriteContext&);
};
template <>
struct FieldTraits<Vec4> {
    static void read(Vec4& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const Vec4& v, const WriteContext&);
};
// Quaternions are written [x, y, z, w].
template <>
struct FieldTraits<Quat> {
    static void read(Quat& q, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const Quat& q, const WriteContext&);
};
// Colours: [r, g, b], [r, g, b, a] (0..1, sRGB) or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> {
    static void read(Color& c, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const Color& c, const WriteContext&);
};

template <>
struct FieldTraits<nlohmann::json> {
    static void read(nlohmann::json& v, const nlohmann::json& j, ReadContext&);
    static nlohmann::json write(const nlohmann::json& v, const WriteContext&);
};

// Splits "Path#2" into ("Path", 2); the index defaults to 0.
std::pair<std::string, int> splitComponentIndex(const std::string& ref, ReadContext& ctx);

template <class T>
struct FieldTraits<Ref<T>> {
    static void read(Ref<T>& v, const nlohmann::json& j, ReadContext& ctx) {
        v.reset();
        if (j.is_null()) return;
        if (!j.is_string() || j.get<std::string>().size() < 2 || j.get<std::string>()[0] != '@')
            ctx.fail("expected a reference \"@Path/To/Object\" or null");
        const std::string body = j.get<std::string>().substr(1);
        Ref<T>* target = &v;
        if constexpr (std::is_same_v<T, Object>) {
            ctx.deferRef(body, [target](Object* o) { target->reset(o); });
        } else {
            const auto split = splitComponentIndex(body, ctx);
            const int index = split.second;
            ctx.deferRef(split.first, [target, index](Object* o) {
                auto all = o->getAll<T>();
                if (index >= static_cast<int>(all.size()))
                    throw LoadError::unplaced("", "object \"" + o->path() + "\" has no such component (" +
                                              std::to_string(all.size()) + " of the kind wanted)");
                target->reset(all[index]);
            });
        }
    }
    static nlohmann::json write(const Ref<T>& v, const WriteContext& ctx) {
        T* p = v.get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, Object>) {
            return ctx.refString(p);
        } else {
            Object& o = p->object();
            auto all = o.getAll<T>();
            std::size_t index = 0;
            while (index < all.size() && all[index] != p) ++index;
            std::string s = ctx.refString(&o);
            if (index > 0) s += "#" + std::to_string(index);
            return s;
        }
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void read(std::vector<T>& v, const nlohmann::json& j, ReadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected an array");
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            ctx.at(std::to_string(i), [&] { FieldTraits<T>::read(v[i], j[i], ctx); });
    }
    static nlohmann::json write(const std::vector<T>& v, const WriteContext& ctx) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(FieldTraits<T>::write(e, ctx));
        return a;
    }
};

// Enums read as one of a fixed set of names. Usage, at namespace scope:
//   template <> struct FieldTraits<Ease> : EnumTraits<Ease> { static const EnumNames<Ease> names; };
template <class E>
using EnumNames = std::vector<std::pair<const char*, E>>;

template <class E, const EnumNames<E>& Names>
struct EnumFieldTraits {
    static void read(E& v, const nlohmann::json& j, ReadContext& ctx) {
        if (j.is_string())
            for (auto& [n, e] : Names)
                if (j.get<std::string>() == n) {
                    v = e;
                    return;
                }
        std::string all;
        for (auto& [n, e] : Names) all += (all.empty() ? "" : ", ") + std::string(n);
        ctx.fail("expected one of: " + all);
    }
    static nlohmann::json write(const E& v, const WriteContext&) {
        for (auto& [n, e] : Names)
            if (e == v) return n;
        return nullptr;
    }
};

}  // namespace fb
