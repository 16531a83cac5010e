/*
 * Lays out a label's text inside its rect and emits one glyph item for each letter that has
 * something to show. draw() takes the fitted size and the broken lines from shaped(), which works
 * them out again only when an input has changed. It then places baselines and pens by the
 * alignment and gets each letter's bitmap through glyphRegion(), which rasterises a letter the
 * atlas does not hold yet. Layout runs in canvas units with y upwards; pens become pixels only
 * inside the letter loop.
 */
#include "engine/ui/ui_text.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/error.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/ui_atlas.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/utf8.hpp"

namespace fb {

const EnumNames<TextAlign> kTextAlignNames = {
    {"upperLeft", TextAlign::UpperLeft},     {"upperCenter", TextAlign::UpperCenter},
    {"upperRight", TextAlign::UpperRight},   {"middleLeft", TextAlign::MiddleLeft},
    {"middleCenter", TextAlign::MiddleCenter}, {"middleRight", TextAlign::MiddleRight},
    {"lowerLeft", TextAlign::LowerLeft},     {"lowerCenter", TextAlign::LowerCenter},
    {"lowerRight", TextAlign::LowerRight},
};

FB_DESCRIBE(UIText) {
    d.field("text", &UIText::text_)
        .field("fontSize", &UIText::fontSize)
        .field("color", &UIText::color)
        .field("alignment", &UIText::alignment)
        .field("wrap", &UIText::wrap)
        .field("lineSpacing", &UIText::lineSpacing)
        .field("bestFit", &UIText::bestFit)
        .field("minFontSize", &UIText::minFontSize)
        .field("raycastTarget", &UIText::raycastTarget);
}

namespace {

// `quarterSize`: the pixel size in quarter pixels; `quarter`: the pen's offset in its pixel, in quarters.
const UIAtlas::Region* glyphRegion(UIAtlas& atlas, const Font& font, char32_t c, int quarterSize, int quarter, bool& full) {
    // Size and pen offset are part of the key, so one letter can hold several atlas entries.
    const std::uint64_t key = UIAtlas::glyphKey(c, quarterSize, quarter);
    if (const UIAtlas::Region* r = atlas.find(key)) return r;
    const Font::Bitmap b = font.rasterise(c, float(quarterSize) / 4, quarter * 0.25f);
    if (b.w <= 0 || b.h <= 0) return nullptr;  // nothing to draw (a space)
    UIAtlas::Region* r = atlas.add(key, b.w, b.h);
    // Only a failed add raises the flag. A blank glyph also returns null, so null alone does not
    // mean the atlas is full.
    if (!r) {
        full = true;
        return nullptr;
    }
    r->offset = Vec2(b.left, b.top);
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            std::uint8_t* t = atlas.texel(r->x + x, r->y + y);
            // White texels with the coverage in alpha leave the colour to the draw item, so one
            // bitmap serves labels of different colours.
            t[0] = t[1] = t[2] = 255;
            t[3] = b.alpha[std::size_t(y) * b.w + x];
        }
    atlas.changed();
    return r;
}

// Both helpers rely on TextAlign listing its values row by row, three to a row: MiddleRight is 5,
// giving column 2 and row 1. Reordering the enum would break them.
int column(TextAlign a) { return int(a) % 3; }  // 0 left, 1 centre, 2 right
int row(TextAlign a) { return int(a) / 3; }     // 0 upper, 1 middle, 2 lower

}  // namespace

UIText::UIText() {
    color = {0.2f, 0.2f, 0.2f, 1};
    raycastTarget = false;
}

void UIText::onLoaded() {
    // Written as a negation so that NaN is refused too.
    if (!(fontSize > 0)) throw std::invalid_argument("fontSize must be above 0");
    // A missing font is a broken build; say so while loading, not mid-game.
    try {
        Font::standard();
    } catch (const std::runtime_error& e) {
        // Rethrown as the type the fontSize check uses, so both failures leave this hook alike.
        throw std::invalid_argument(e.what());
    }
}

// A width of 0 turns wrapping off. The size is fontSize itself, even where bestFit would shrink
// it.
Vec2 UIText::preferredSize() const { return Font::standard().measure(text_, fontSize, 0, lineSpacing); }

float UIText::fittedFontSize() const { return shaped().fitted; }

float UIText::fitSize(Vec2 box) const {
    if (!bestFit) return fontSize;
    const Font& font = Font::standard();
    float size = fontSize;
    // With minFontSize above fontSize the floor is fontSize and the loop never runs, so bestFit
    // cannot enlarge text.
    const float floor = std::min(minFontSize, fontSize);
    // Shrinks by 5 % steps: a label is short, and the steps keep letters few in the atlas.
    while (size > floor) {
        const Vec2 m = font.measure(text_, size, wrap ? box.x : 0, lineSpacing);
        // The small tolerance keeps float rounding from costing a label that just fits another
        // step.
        if (m.x <= box.x + 1e-3f && m.y <= box.y + 1e-3f) break;
        // From 36 the sizes run 36, 34.2, 32.49 and so on. The last step lands exactly on the
        // floor, which is used even if the text still overflows there.
        size = std::max(floor, size * 0.95f);
    }
    return size;
}

// Colour and alignment are not compared because they act only in draw(), after layout. A new field
// that affects layout must be both compared and stored here. The result refers to the cache
// itself, so a later call may rewrite it.
const UIText::Shaped& UIText::shaped() const {
    const Vec2 box = rect().rectSize();
    Shaped& s = shaped_;
    if (s.valid && s.text == text_ && s.fontSize == fontSize && s.minFontSize == minFontSize &&
        s.lineSpacing == lineSpacing && s.wrap == wrap && s.bestFit == bestFit && s.box == box)
        return s;
    s.valid = true;
    s.text = text_;
    s.fontSize = fontSize;
    s.minFontSize = minFontSize;
    s.lineSpacing = lineSpacing;
    s.wrap = wrap;
    s.bestFit = bestFit;
    s.box = box;
    // Must come before the line breaking, which needs the final size.
    s.fitted = fitSize(box);
    s.lines = Font::standard().lines(decodeUtf8(text_), s.fitted, wrap ? box.x : 0);
    return s;
}

void UIText::draw(UIDrawContext& ctx) const {
    if (text_.empty()) return;
    const Font& font = Font::standard();
    const UIRect& r = rect();
    const Vec2 lo = r.localMin(), hi = r.localMax();
    const Shaped& shaping = shaped();
    const float size = shaping.fitted;
    const auto& lines = shaping.lines;
    const float lineHeight = font.lineHeight(size) * lineSpacing;
    const float block = lineHeight * float(lines.size());
    // The first baseline, from the top of the block.
    float top = hi.y;
    // For a rect from -50 to 50 and two lines of 40, the block is 80 high: its top is 50 for
    // upper, 40 for middle and 30 for lower.
    if (row(alignment) == 1) top = (lo.y + hi.y) * 0.5f + block * 0.5f;
    if (row(alignment) == 2) top = lo.y + block;
    // Descent is negative here, so ascent minus descent is the letters' full height; what the line
    // height has beyond that is split evenly above and below. With line height 40, ascent 30,
    // descent -8 and top 40, the baseline is 40 - 1 - 30 = 9.
    const float firstBaseline = top - (lineHeight - (font.ascent(size) - font.descent(size))) * 0.5f - font.ascent(size);

    const ScreenFrame f = ScreenFrame::of(ctx.frame);
    // Letters are rasterised at the size they are shown at, to a quarter of a
    // pixel (so that a label in a growing button does not fill the atlas with
    // a copy per frame), and scaled the last fraction of the way.
    const float pixelSize = size * f.sy;
    // Text under one pixel is skipped, and so is a NaN size.
    if (!(pixelSize >= 1)) return;
    const int quarterSize = std::max(4, static_cast<int>(std::lround(pixelSize * 4)));
    // A size of 20.1 pixels rounds to 80 quarters, so the bitmap is made at 20 and k is 1.005.
    const float k = pixelSize / (float(quarterSize) / 4);
    // Snapping assumes letters parallel to the pixel grid; a rotated label keeps its fractional
    // pens and quarter 0.
    const bool snap = f.angle == 0;
    const Color ink = ctx.tinted(color);

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Font::Line& line = lines[li];
        float x = lo.x;
        if (column(alignment) == 1) x = (lo.x + hi.x) * 0.5f - line.width * 0.5f;
        if (column(alignment) == 2) x = hi.x - line.width;
        const float baseline = firstBaseline - lineHeight * float(li);
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            const char32_t c = line.text[i];
            // Spaces and control characters draw nothing but still advance the pen below.
            if (c > U' ') {
                Vec2 pen = f.pivot + Vec2(x * f.sx, baseline * f.sy);
                int quarter = 0;
                if (snap) {
                    // Whole pixels for the baseline; the letter itself is
                    // rasterised at the pen's quarter-pixel offset.
                    pen.y = std::round(pen.y);
                    const float whole = std::floor(pen.x);
                    quarter = static_cast<int>(std::lround((pen.x - whole) * 4));
                    pen.x = whole;
                    // A pen at 10.3 gives pixel 10, quarter 1. At 10.9 the rounding reaches 4,
                    // which is the next pixel with no offset: pixel 11, quarter 0.
                    if (quarter == 4) {
                        quarter = 0;
                        pen.x += 1;
                    }
                }
                if (const UIAtlas::Region* g = glyphRegion(ctx.atlas, font, c, quarterSize, quarter, ctx.atlasFull)) {
                    UIDrawItem& item = ctx.add(UIDrawKind::Glyph);
                    // offset.y is the bitmap's top above the baseline, so taking off the height
                    // gives the lower edge: top 14 and height 16 start the rect 2 below.
                    item.rect = {pen.x + g->offset.x * k, pen.y + (g->offset.y - float(g->h)) * k, float(g->w) * k,
                                 float(g->h) * k};
                    item.visible = item.rect;
                    item.color = ink;
                    item.texture = kUIAtlasTexture;
                    item.texels = {float(g->x), float(g->y), float(g->w), float(g->h)};
                }
            }
            // The pen advances in unrounded canvas units, so snapping errors do not add up along
            // the line.
            x += font.advance(c, size);
            if (i + 1 < line.text.size()) x += font.kerning(c, line.text[i + 1], size);
        }
    }
}

void UIText::dump(nlohmann::json& e) const { e["text"] = text_; }

}  // namespace fb
