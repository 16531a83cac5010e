#pragma once
// Field tables. Every component class — behaviours and engine components
// alike — declares its fields and callable methods once, in a describe()
// function beside the class. The one table serves the scene loader, clones,
// the state dump, UI bindings, animation events and delayed calls by name.
//
//   class spinner : public Behaviour {
//       FB_BEHAVIOUR(spinner)
//   public:
//       Ref<Object> wheel;
//   private:
//       int turns = 0;
//       void settle();
//   };
//   FB_DESCRIBE(spinner) {
//       d.state("turns", &spinner::turns);    // shown in dumps, not loaded
//       d.field("wheel", &spinner::wheel);    // loaded from the scene file
//       d.method("settle", &spinner::settle);
//   }
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/macros.hpp"
#include "engine/fields/field_copy.hpp"
#include "engine/fields/field_traits.hpp"
#include "engine/scene/component.hpp"

namespace fb {

// Routine methods are described like any other; the coroutine type itself
// belongs to behaviours (engine/behaviour/routine.hpp), which include this.
class Routine;

using json = nlohmann::json;

// The one argument a bound method may take.
using Arg = std::variant<std::monostate, int, float, std::string, bool>;
enum class ArgKind { None, Int, Float, String, Bool };
const char* argKindName(ArgKind k);
// Converts a JSON value (null, integer, number, string, bool) into an Arg.
Arg argFromJson(const json& j);
json argToJson(const Arg& a);

struct FieldInfo {
    std::string name;
    bool loadable = true;  // false: run-time state, shown in the dump only
    std::function<void(Component&, const json&, ReadContext&)> read;
    std::function<json(const Component&, const WriteContext&)> write;
    // Carries the value over to a clone (field_copy.hpp); empty, or false
    // from the call, when the clone must write it out and read it back instead.
    std::function<bool(Component&, const Component&, CopyContext&)> copy;
    // Sets the value to another component's as it stands (a clone of a template
    // built once, for a field that held no reference when it was read).
    std::function<void(Component&, const Component&)> assign;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    bool routine = false;
    // Calls the method (a routine method is started). Throws std::invalid_argument
    // when the argument does not fit.
    std::function<void(Component&, const Arg&)> invoke;
};

struct ClassInfo {
    std::string name;
    bool behaviour = false;
    std::function<std::shared_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
};

// Class name → class info, for every registered component class.
class ClassRegistry {
public:
    static ClassRegistry& instance();
    void add(const ClassInfo* info);
    const ClassInfo* find(std::string_view name) const;
    std::vector<const ClassInfo*> all() const;

private:
    std::map<std::string, const ClassInfo*, std::less<>> classes_;
};

// Class-wide statics of the game, keyed "Class.field", for the state dump. They outlive a scene, as the
// game means them to; resetAll() puts back the values the process began with, for a run that must play
// as a fresh start of the game would (the monkey, after other runs in the same process).
class StaticsRegistry {
public:
    static StaticsRegistry& instance();
    void add(std::string key, std::function<json()> read, std::function<void()> reset);
    json dump() const;
    void resetAll() const;

private:
    struct Static {
        std::function<json()> read;
        std::function<void()> reset;
    };
    std::map<std::string, Static> statics_;
};

// Starts a routine on a component that must be a behaviour (defined with Behaviour).
void startRoutineOn(Component& c, Routine r);

template <class C>
class Describer {
public:
    explicit Describer(ClassInfo& info) : info_(info) {}

    // A field the scene file may set (public fields, and private ones marked for it).
    template <class T, class B>
    Describer& field(const char* name, T B::*member) {
        static_assert(std::is_base_of_v<B, C>);
        add(name, member, true);
        return *this;
    }
    // Run-time state shown in the state dump but never loaded.
    template <class T, class B>
    Describer& state(const char* name, T B::*member) {
        static_assert(std::is_base_of_v<B, C>);
        add(name, member, false);
        return *this;
    }
    // A class-wide static, shown in the dump as "Class.name".
    template <class T>
    Describer& classStatic(const char* name, T* variable) {
        // Described while the process starts, before any game code has run: the value now is the first one.
        StaticsRegistry::instance().add(
            info_.name + "." + name, [variable] { return FieldTraits<T>::write(*variable, WriteContext{}); },
            [variable, first = *variable] { *variable = first; });
        return *this;
    }

    // Methods that buttons, sliders, animation events and delayed calls reach by name.
    template <class B>
    Describer& method(const char* name, void (B::*m)()) {
        return addMethod(name, ArgKind::None, false, [m](C& c, const Arg&) { (c.*m)(); });
    }
    template <class B>
    Describer& method(const char* name, void (B::*m)(int)) {
        return addMethod(name, ArgKind::Int, false, [m](C& c, const Arg& a) { (c.*m)(asInt(a)); });
    }
    template <class B>
    Describer& method(const char* name, void (B::*m)(float)) {
        return addMethod(name, ArgKind::Float, false, [m](C& c, const Arg& a) { (c.*m)(asFloat(a)); });
    }
    template <class B>
    Describer& method(const char* name, void (B::*m)(bool)) {
        return addMethod(name, ArgKind::Bool, false, [m](C& c, const Arg& a) { (c.*m)(asBool(a)); });
    }
    template <class B>
    Describer& method(const char* name, void (B::*m)(std::string)) {
        return addMethod(name, ArgKind::String, false, [m](C& c, const Arg& a) { (c.*m)(asString(a)); });
    }
    template <class B>
    Describer& method(const char* name, void (B::*m)(const std::string&)) {
        return addMethod(name, ArgKind::String, false, [m](C& c, const Arg& a) { (c.*m)(asString(a)); });
    }
    template <class B>
    Describer& method(const char* name, Routine (B::*m)()) {
        return addMethod(name, ArgKind::None, true, [m](C& c, const Arg&) { startRoutineOn(c, (c.*m)()); });
    }
    template <class B>
    Describer& method(const char* name, Routine (B::*m)(int)) {
        return addMethod(name, ArgKind::Int, true, [m](C& c, const Arg& a) { startRoutineOn(c, (c.*m)(asInt(a))); });
    }
    template <class B>
    Describer& method(const char* name, Routine (B::*m)(float)) {
        return addMethod(name, ArgKind::Float, true,
                         [m](C& c, const Arg& a) { startRoutineOn(c, (c.*m)(asFloat(a))); });
    }
    template <class B>
    Describer& method(const char* name, Routine (B::*m)(std::string)) {
        return addMethod(name, ArgKind::String, true,
                         [m](C& c, const Arg& a) { startRoutineOn(c, (c.*m)(asString(a))); });
    }

    ClassInfo& info() { return info_; }

    static int asInt(const Arg& a);
    static float asFloat(const Arg& a);
    static bool asBool(const Arg& a);
    static std::string asString(const Arg& a);

private:
    template <class T, class B>
    void add(const char* name, T B::*member, bool loadable) {
        FieldInfo f;
        f.name = name;
        f.loadable = loadable;
        f.read = [member](Component& c, const json& j, ReadContext& ctx) {
            FieldTraits<T>::read(static_cast<C&>(c).*member, j, ctx);
        };
        f.write = [member](const Component& c, const WriteContext& ctx) {
            return FieldTraits<T>::write(static_cast<const C&>(c).*member, ctx);
        };
        if constexpr (DirectlyCopyable<T>)
            f.copy = [member](Component& to, const Component& from, CopyContext& ctx) {
                return FieldCopy<T>::copy(static_cast<C&>(to).*member, static_cast<const C&>(from).*member, ctx);
            };
        if constexpr (std::is_copy_assignable_v<T>)
            f.assign = [member](Component& to, const Component& from) {
                static_cast<C&>(to).*member = static_cast<const C&>(from).*member;
            };
        info_.fields.push_back(std::move(f));
    }
    Describer& addMethod(const char* name, ArgKind kind, bool routine, std::function<void(C&, const Arg&)> fn) {
        MethodInfo m;
        m.name = name;
        m.arg = kind;
        m.routine = routine;
        m.invoke = [fn = std::move(fn)](Component& c, const Arg& a) { fn(static_cast<C&>(c), a); };
        info_.methods.push_back(std::move(m));
        return *this;
    }
    ClassInfo& info_;
};

int argToInt(const Arg& a);
float argToFloat(const Arg& a);
bool argToBool(const Arg& a);
std::string argToString(const Arg& a);
template <class C> int Describer<C>::asInt(const Arg& a) { return argToInt(a); }
template <class C> float Describer<C>::asFloat(const Arg& a) { return argToFloat(a); }
template <class C> bool Describer<C>::asBool(const Arg& a) { return argToBool(a); }
template <class C> std::string Describer<C>::asString(const Arg& a) { return argToString(a); }

template <class C>
const ClassInfo& classInfoOf() {
    static const ClassInfo info = [] {
        ClassInfo i;
        i.name = C::kTypeName;
        i.behaviour = C::kIsBehaviour;
        i.create = [] { return std::static_pointer_cast<Component>(std::make_shared<C>()); };
        Describer<C> d(i);
        C::describe(d);
        return i;
    }();
    return info;
}

template <class C>
struct ClassRegistrar {
    ClassRegistrar() { ClassRegistry::instance().add(&classInfoOf<C>()); }
};

}  // namespace fb

// Inside the class body of an engine component, with its scene-file type name.
#define FB_COMPONENT(C, NAME)                                                           \
public:                                                                                 \
    static constexpr const char* kTypeName = NAME;                                      \
    static constexpr bool kIsBehaviour = false;                                         \
    static void describe(::fb::Describer<C>& d);                                        \
    const ::fb::ClassInfo& classInfo() const override { return ::fb::classInfoOf<C>(); } \
    friend class ::fb::Describer<C>;

// Inside the class body of a behaviour; its scene-file name is the class name.
#define FB_BEHAVIOUR(C)                                                                 \
public:                                                                                 \
    static constexpr const char* kTypeName = #C;                                        \
    static constexpr bool kIsBehaviour = true;                                          \
    static void describe(::fb::Describer<C>& d);                                        \
    const ::fb::ClassInfo& classInfo() const override { return ::fb::classInfoOf<C>(); } \
    friend class ::fb::Describer<C>;


// In the class's .cpp: registers the class and opens the body of its describe().
#define FB_DESCRIBE(C)                                                                 \
    static const ::fb::ClassRegistrar<C> FB_CONCAT(fbRegistrar_, __COUNTER__);             \
    void C::describe([[maybe_unused]] ::fb::Describer<C>& d)
