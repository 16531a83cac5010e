#pragma once
// What a control calls: a described method of a behaviour on some object.
//
//   "onClick": {"target": "@HomeBar", "behaviour": "Home", "method": "goHome", "arg": "menu"}
//   "onValueChanged": {"target": "@Mixer", "behaviour": "mixerPanel", "method": "setVolume"}
//
// Either one binding or a list of them. The class, the method and the
// argument are checked against the class's method table when the scene loads
// (and the target, once references are resolved, must carry that class), so
// a typo is a load error that names the JSON path. A button binding passes its
// fixed "arg" (int, float, string or bool, as the method takes; none for a
// method without one). A value binding passes the new value to a method taking
// a float or an int (rounded), or calls a method without an argument.
#include <functional>
#include <string>
#include <vector>

#include "engine/fields/class_info.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/ref.hpp"

namespace fb {

struct UIBinding {
    Ref<Object> target;
    std::string behaviour;
    std::string method;
    Arg arg;                       // a button binding's fixed argument
    ArgKind takes = ArgKind::None; // what the method takes

    // Calls the method on the target's first component of that class; false
    // when the target or the component has gone.
    bool invoke(const Arg& a) const;
};

// A button's click.
struct UIClickEvent {
    std::vector<UIBinding> bindings;
    void invoke() const;
    bool empty() const { return bindings.empty(); }
};

// A slider's or a dial's value change.
struct UIValueEvent {
    std::vector<UIBinding> bindings;
    void invoke(float value) const;
    bool empty() const { return bindings.empty(); }
};

template <>
struct FieldTraits<UIClickEvent> {
    static void read(UIClickEvent& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const UIClickEvent& v, const WriteContext& ctx);
};
template <>
struct FieldTraits<UIValueEvent> {
    static void read(UIValueEvent& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const UIValueEvent& v, const WriteContext& ctx);
};

}  // namespace fb
