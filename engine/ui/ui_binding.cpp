/*
 * Connects UI controls to behaviour methods named in scene files. Reading checks the class, method
 * and argument against the class registry at once, but the target object is filled in later
 * through a deferred reference. When a control fires, the event walks its bindings, and each finds
 * the component on its target by class name and calls the method. Click events pass the argument
 * stored in the binding; value events pass the new value, converted to what the method takes.
 */
#include "engine/ui/ui_binding.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

namespace fb {

using json = nlohmann::json;

namespace {

std::string methodList(const ClassInfo& info) {
    std::string all;
    for (auto& m : info.methods) all += (all.empty() ? "" : ", ") + m.name;
    return all.empty() ? "it has none" : "it has: " + all;
}

// Float accepts whole numbers such as 2, while Int rejects 2.5. None fits nothing, not even null,
// so callers deal with a missing argument first.
bool argFits(ArgKind kind, const json& a) {
    switch (kind) {
        case ArgKind::None: return false;
        case ArgKind::Int: return a.is_number_integer();
        case ArgKind::Float: return a.is_number();
        case ArgKind::String: return a.is_string();
        case ArgKind::Bool: return a.is_boolean();
    }
    return false;
}

void readOne(UIBinding& b, const json& j, ReadContext& ctx, bool click) {
    if (!j.is_object()) ctx.fail("expected a binding {\"target\": \"@Object\", \"behaviour\": …, \"method\": …}");
    for (auto& item : j.items()) {
        const std::string& key = item.key();
        const bool known = key == "target" || key == "behaviour" || key == "method" || (click && key == "arg");
        if (!known)
            ctx.at(key, [&] {
                ctx.fail(key == "arg" ? "a value change passes the new value; a binding here takes no \"arg\""
                                      : "unknown key \"" + key + "\" in a binding");
            });
    }
    for (const char* key : {"target", "behaviour", "method"})
        if (!j.contains(key)) ctx.fail(std::string("a binding needs \"") + key + "\"");

    ctx.at("behaviour", [&] { FieldTraits<std::string>::read(b.behaviour, j["behaviour"], ctx); });
    const ClassInfo* info = ClassRegistry::instance().find(b.behaviour);
    if (!info) ctx.at("behaviour", [&] { ctx.fail("no behaviour class \"" + b.behaviour + "\""); });
    ctx.at("method", [&] { FieldTraits<std::string>::read(b.method, j["method"], ctx); });
    const MethodInfo* m = info->method(b.method);
    if (!m) ctx.at("method", [&] { ctx.fail(b.behaviour + " has no method \"" + b.method + "\"; " + methodList(*info)); });
    // Copied from the method's description, so that later steps and UIValueEvent::invoke() know
    // the argument kind without another lookup.
    b.takes = m->arg;
    const std::string what = b.behaviour + "." + b.method;

    if (click) {
        // An explicit null counts as no argument, so it is accepted for a method that takes none
        // and refused for one that needs a value.
        const bool given = j.contains("arg") && !j["arg"].is_null();
        if (given) {
            ctx.at("arg", [&] {
                if (b.takes == ArgKind::None) ctx.fail(what + " takes no argument");
                if (!argFits(b.takes, j["arg"]))
                    ctx.fail(what + " takes " + argKindName(b.takes) + ", not " + j["arg"].dump());
            });
            b.arg = argFromJson(j["arg"]);
            // JSON 2 fits a Float method but can arrive as an int; it becomes 2.0f so that the
            // stored kind matches the method's.
            if (b.takes == ArgKind::Float && std::holds_alternative<int>(b.arg)) b.arg = float(std::get<int>(b.arg));
        } else if (b.takes != ArgKind::None) {
            ctx.fail(what + " takes " + argKindName(b.takes) + "; give it as \"arg\"");
        }
    } else if (b.takes != ArgKind::None && b.takes != ArgKind::Float && b.takes != ArgKind::Int) {
        ctx.at("method", [&] {
            ctx.fail(what + " takes " + argKindName(b.takes) + "; a value change calls a method taking a float, an int or nothing");
        });
    }

    ctx.at("target", [&] {
        const json& t = j["target"];
        // A lone "@" is too short to name anything. The "@" is cut off below, so "@Menu/Play" is
        // looked up as "Menu/Play".
        if (!t.is_string() || t.get<std::string>().size() < 2 || t.get<std::string>()[0] != '@')
            ctx.fail("expected a reference \"@Path/To/Object\"");
        // The callback keeps this address until references are resolved, so the binding must not
        // move before then. readList() sizes its vector before reading any element for that
        // reason.
        UIBinding* slot = &b;
        ctx.deferRef(t.get<std::string>().substr(1), [slot](Object* o) {
            bool carries = false;
            for (auto& c : o->components())
                if (c->classInfo().name == slot->behaviour) carries = true;
            // Whether the object carries the behaviour can only be checked here, once the object
            // is known; the target stays unset if it does not.
            if (!carries) throw LoadError::unplaced("", "object \"" + o->path() + "\" has no " + slot->behaviour);
            slot->target.reset(o);
        });
    });
}

void readList(std::vector<UIBinding>& out, const json& j, ReadContext& ctx, bool click) {
    out.clear();
    if (j.is_null()) return;
    if (j.is_object()) {
        out.resize(1);
        readOne(out[0], j, ctx, click);
        return;
    }
    if (!j.is_array()) ctx.fail("expected a binding {\"target\": …}, a list of them, or null");
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) ctx.at(std::to_string(i), [&] { readOne(out[i], j[i], ctx, click); });
}

json writeList(const std::vector<UIBinding>& list, const WriteContext& ctx, bool click) {
    json out = json::array();
    for (const UIBinding& b : list) {
        // A target that no longer exists is written as null.
        json e = {{"target", b.target ? json(ctx.refString(b.target.get())) : json(nullptr)},
                  {"behaviour", b.behaviour},
                  {"method", b.method}};
        if (click && !std::holds_alternative<std::monostate>(b.arg)) e["arg"] = argToJson(b.arg);
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace

// Returns false when nothing was called: the target is gone, no attached component has that class,
// or the class lacks the method. The first attached match is the only one called.
bool UIBinding::invoke(const Arg& a) const {
    Object* o = target.get();
    if (!o) return false;
    for (const auto& c : o->components()) {
        if (c->detached() || c->classInfo().name != behaviour) continue;
        const MethodInfo* m = c->classInfo().method(method);
        if (!m) return false;
        std::shared_ptr<Component> keep = c;  // the call may add components to the object
        m->invoke(*keep, a);
        return true;
    }
    return false;
}

void UIClickEvent::invoke() const {
    const std::vector<UIBinding> calls = bindings;  // a call may change or destroy the control
    for (const UIBinding& b : calls) b.invoke(b.arg);
}

void UIValueEvent::invoke(float value) const {
    // Copied for the same reason as in UIClickEvent::invoke(). A later binding whose target an
    // earlier call destroyed is then skipped by UIBinding::invoke().
    const std::vector<UIBinding> calls = bindings;
    for (const UIBinding& b : calls) {
        // Left at its default for a method that takes nothing.
        Arg a;
        if (b.takes == ArgKind::Float) a = value;
        // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives
        // -3. The clamp works in double because a float cannot hold INT_MAX exactly; 3e9 becomes
        // 2147483647.
        if (b.takes == ArgKind::Int) a = static_cast<int>(std::lround(std::clamp(double(value), double(INT_MIN), double(INT_MAX))));
        b.invoke(a);
    }
}

// The last argument tells click bindings, which may carry "arg", from value bindings, which may
// not.
void FieldTraits<UIClickEvent>::read(UIClickEvent& v, const json& j, ReadContext& ctx) { readList(v.bindings, j, ctx, true); }
json FieldTraits<UIClickEvent>::write(const UIClickEvent& v, const WriteContext& ctx) { return writeList(v.bindings, ctx, true); }
void FieldTraits<UIValueEvent>::read(UIValueEvent& v, const json& j, ReadContext& ctx) { readList(v.bindings, j, ctx, false); }
json FieldTraits<UIValueEvent>::write(const UIValueEvent& v, const WriteContext& ctx) { return writeList(v.bindings, ctx, false); }

}  // namespace fb
