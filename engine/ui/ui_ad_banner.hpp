#pragma once
// The place of the banner advert on a screen. The adverts service owns the
// banner; the UI shows this object while the service has the banner up and
// hides it for good once the banner has been removed.
#include "engine/fields/class_info.hpp"
#include "engine/scene/component.hpp"

namespace fb {

class UIModule;

class UIAdBanner : public Component {
    FB_COMPONENT(UIAdBanner, "ad_banner")
public:
    // Shows or hides the object for what the adverts service says now.
    void refresh();

protected:
    void onAttach() override;
    void onDetach() override;
};

}  // namespace fb
