/*
 * Sorts an object's components into the slots the UI works with, in one pass over the component
 * list. For the rect, control, mask and canvas the first match wins, while graphics are gathered
 * in component order until their array is full. Whether a component is enabled is not looked at
 * here, so callers such as the hit list check that themselves.
 */
#include "engine/ui/ui_parts.hpp"

#include "engine/scene/object.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_dial.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_mask.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_slider.hpp"
#include "engine/ui/ui_text.hpp"

namespace fb {

UIParts UIParts::of(const Object& o) {
    // Looked up once and kept, so that each component costs only a few pointer comparisons.
    static const ClassInfo* const rect = &classInfoOf<UIRect>();
    static const ClassInfo* const image = &classInfoOf<UIImage>();
    static const ClassInfo* const text = &classInfoOf<UIText>();
    static const ClassInfo* const button = &classInfoOf<UIButton>();
    static const ClassInfo* const slider = &classInfoOf<UISlider>();
    static const ClassInfo* const dial = &classInfoOf<UIDial>();
    static const ClassInfo* const mask = &classInfoOf<UIMask>();
    static const ClassInfo* const canvas = &classInfoOf<UICanvas>();
    UIParts p;
    for (const auto& c : o.components()) {
        Component* raw = c.get();
        // The comparison is for the exact class: a component with class info of its own matches
        // nothing here, even if it derives from one of these.
        const ClassInfo* k = &raw->classInfo();
        if (k == rect) {
            if (!p.rect) p.rect = static_cast<UIRect*>(raw);
        } else if (k == image || k == text) {
            UIGraphic* g = k == image ? static_cast<UIGraphic*>(static_cast<UIImage*>(raw))
                                      : static_cast<UIGraphic*>(static_cast<UIText*>(raw));
            if (p.graphicCount < int(p.graphics.size())) p.graphics[std::size_t(p.graphicCount++)] = g;
        } else if (k == button || k == slider || k == dial) {
            // Buttons, sliders and dials share one slot, so an object with a button followed by a
            // slider acts as a button.
            if (!p.control) {
                p.control = k == button   ? static_cast<UIControl*>(static_cast<UIButton*>(raw))
                            : k == slider ? static_cast<UIControl*>(static_cast<UISlider*>(raw))
                                          : static_cast<UIControl*>(static_cast<UIDial*>(raw));
            }
        } else if (k == mask) {
            if (!p.mask) p.mask = static_cast<UIMask*>(raw);
        } else if (k == canvas) {
            if (!p.canvas) p.canvas = static_cast<UICanvas*>(raw);
        }
    }
    return p;
}

}  // namespace fb
