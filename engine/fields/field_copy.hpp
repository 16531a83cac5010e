#pragma once
// How one field value is carried straight over to a clone, without writing it
// out to JSON and reading it back. A clone of a live object must come out the
// way that round trip would make it; a clone of a template built once comes
// out as the template itself was read. FieldCopy<T>::copy returns false when
// it cannot give that result directly (a non-finite number, which reading
// refuses); the clone then takes the JSON route for that one field. A field
// type without a FieldCopy always takes the JSON route.
//
// References to objects inside the original point to their copies; the rest
// keep pointing where they did. They are set once the whole copy exists.
#include <cmath>
#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/error.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/ref.hpp"

namespace fb {

class CopyContext {
public:
    // True for a live original (the copy reads as the original written out);
    // false for a template built once (the copy is the template exactly).
    bool asWritten = true;
    // The copy of an object of the original; null for an object outside it.
    std::function<Object*(const Object*)> copyOf;

    // Runs once every object and component of the copy exists. May throw an unplaced LoadError.
    void defer(std::function<void()> fix) { fixups.push_back(std::move(fix)); }
    std::vector<std::function<void()>> fixups;
};

template <class T, class Enable = void>
struct FieldCopy;

template <class T>
concept DirectlyCopyable = requires(T& dst, const T& src, CopyContext& ctx) {
    { FieldCopy<T>::copy(dst, src, ctx) } -> std::same_as<bool>;
};

// Values that read back exactly as they are written.
template <class T>
struct FieldCopy<T, std::enable_if_t<std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_enum_v<T> ||
                                     std::is_same_v<T, std::string> || std::is_same_v<T, Color> ||
                                     std::is_same_v<T, nlohmann::json>>> {
    static bool copy(T& dst, const T& src, CopyContext&) {
        dst = src;
        return true;
    }
};

namespace detail {
inline bool allFinite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}
}  // namespace detail

// Numbers go through JSON as doubles, which hold a float exactly; reading refuses a non-finite one.
template <class F>
struct FieldCopy<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static bool copy(F& dst, const F& src, CopyContext&) {
        if (!std::isfinite(src)) return false;
        dst = src;
        return true;
    }
};

template <class V>
struct FieldCopy<V, std::enable_if_t<std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3> || std::is_same_v<V, Vec4>>> {
    static bool copy(V& dst, const V& src, CopyContext&) {
        if (!detail::allFinite(&src.x, V::length())) return false;
        dst = src;
        return true;
    }
};

// A quaternion is normalised when it is read.
template <>
struct FieldCopy<Quat> {
    static bool copy(Quat& dst, const Quat& src, CopyContext& ctx) {
        const float f[4] = {src.x, src.y, src.z, src.w};
        if (!detail::allFinite(f, 4)) return false;
        dst = ctx.asWritten ? glm::normalize(src) : src;
        return true;
    }
};

template <class T>
struct FieldCopy<Ref<T>> {
    static bool copy(Ref<T>& dst, const Ref<T>& src, CopyContext& ctx) {
        dst.reset();
        T* target = src.get();
        if (!target) return true;
        Ref<T>* into = &dst;
        CopyContext* c = &ctx;
        if constexpr (std::is_same_v<T, Object>) {
            ctx.defer([into, target, c] {
                Object* copy = c->copyOf(target);
                into->reset(copy ? copy : target);
            });
        } else {
            // A component inside the original: the one of the same kind and
            // place on the copy of its object.
            ctx.defer([into, target, c] {
                const Object& owner = target->object();
                Object* copy = c->copyOf(&owner);
                if (!copy) {
                    into->reset(target);
                    return;
                }
                const auto mine = owner.getAll<T>();
                std::size_t index = 0;
                while (index < mine.size() && mine[index] != target) ++index;
                const auto theirs = copy->getAll<T>();
                if (index >= theirs.size())
                    throw LoadError::unplaced("", "object \"" + copy->path() + "\" has no such component (" +
                                                      std::to_string(theirs.size()) + " of the kind wanted)");
                into->reset(theirs[index]);
            });
        }
        return true;
    }
};

template <DirectlyCopyable T>
struct FieldCopy<std::vector<T>> {
    static bool copy(std::vector<T>& dst, const std::vector<T>& src, CopyContext& ctx) {
        // Sized first: deferred references hold the addresses of the elements.
        dst.clear();
        dst.resize(src.size());
        for (std::size_t i = 0; i < src.size(); ++i)
            if (!FieldCopy<T>::copy(dst[i], src[i], ctx)) return false;
        return true;
    }
};

}  // namespace fb
