#pragma once
// A text label ("text"): UTF-8 text in DejaVu Sans, laid out inside the
// object's rect.
//
//   {"type": "text", "text": "0%", "fontSize": 72, "color": "#333333",
//    "alignment": "middleCenter", "wrap": true}
//
// fontSize is the em size in canvas units. With wrap the text breaks between
// words to fit the rect's width (explicit "\n" always breaks); bestFit shrinks
// the size, down to minFontSize, until the text fits the rect. Labels let the
// pointer through unless raycastTarget is set. State dump key "text".
#include <string>
#include <vector>

#include "engine/fields/class_info.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/ui_graphic.hpp"

namespace fb {

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
extern const EnumNames<TextAlign> kTextAlignNames;
template <>
struct FieldTraits<TextAlign> : EnumFieldTraits<TextAlign, kTextAlignNames> {};

class UIText : public UIGraphic {
    FB_COMPONENT(UIText, "text")
public:
    UIText();

    float fontSize = 36;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1;
    bool bestFit = false;
    float minFontSize = 10;

    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }

    // The size the text takes unwrapped (the widest line, all lines), canvas units.
    Vec2 preferredSize() const;
    // The font size used inside the current rect (fontSize unless bestFit shrinks it).
    float fittedFontSize() const;

    void draw(UIDrawContext& ctx) const override;
    void dump(nlohmann::json& objectEntry) const override;

protected:
    void onLoaded() override;

private:
    // The text as it was last laid out: decoded, fitted and broken into lines. It is redone only
    // when the text, a size or spacing field, or the rect's size differs from the last time, so a
    // label that stands still costs one comparison a frame, not a shaping.
    struct Shaped {
        bool valid = false;
        std::string text;
        float fontSize = 0, minFontSize = 0, lineSpacing = 0;
        bool wrap = false, bestFit = false;
        Vec2 box{0};
        float fitted = 0;
        std::vector<Font::Line> lines;
    };
    const Shaped& shaped() const;
    float fitSize(Vec2 box) const;

    std::string text_;
    mutable Shaped shaped_;
};

}  // namespace fb
