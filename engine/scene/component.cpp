/*
 * Turns changes in enablement, object activity and attachment into onLiveChanged calls, made only
 * when the combined state differs from live_. Detaching is final and runs once. The accessors
 * dereference object_, so attachTo must come first.
 */
#include "engine/scene/component.hpp"

#include <nlohmann/json.hpp>

#include "engine/fields/class_info.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }

std::string_view Component::typeName() const { return classInfo().name; }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    notifyLiveChanged();
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Component::notifyLiveChanged() {
    const bool live = isActiveAndEnabled() && object_->attached() && !detached_;
    if (live == live_) return;
    live_ = live;
    onLiveChanged(live);
}

void Component::notifyDetached() {
    if (detached_) return;
    detached_ = true;
    if (live_) {
        // Cleared before the hook, so a nested notifyLiveChanged finds nothing to report and
        // onLiveChanged(false) is not repeated.
        live_ = false;
        onLiveChanged(false);
    }
    onDetach();
}

void Component::dump(nlohmann::json&) const {}

}  // namespace fb
