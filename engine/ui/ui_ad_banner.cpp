/*
 * Keeps the object's active state in step with whether the adverts backend shows its banner, and
 * registers the component with the UI module while attached.
 */
#include "engine/ui/ui_ad_banner.hpp"

#include "engine/app/engine.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/ui_module.hpp"

namespace fb {

FB_DESCRIBE(UIAdBanner) {}

void UIAdBanner::refresh() {
    const bool up = engine().adverts().backend().bannerShowing();
    if (object().activeSelf() != up) object().setActive(up);
}

void UIAdBanner::onAttach() {
    if (UIModule* m = UIModule::of(engine())) m->addBanner(this);
    refresh();
}

void UIAdBanner::onDetach() {
    if (UIModule* m = UIModule::of(engine())) m->removeBanner(this);
}

}  // namespace fb
