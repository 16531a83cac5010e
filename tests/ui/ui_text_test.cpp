// Text labels: measurement for layout, wrapping inside the rect, UTF-8.
#include "engine/ui/ui_text.hpp"

#include <functional>

#include "engine/ui/font.hpp"
#include "engine/ui/ui_draw_list.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/utf8.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace fb::test {
namespace {

using fb::Font;

// Each string starts with the whole of the one before it, so any added letter must add width.
// Starting from 0 also demands a positive width for "1".
TEST(FontTest, MeasurementGrowsWithTheStringAndTheSize) {
    const Font& f = Font::standard();
    float last = 0;
    for (const char* s : {"1", "10", "100", "100%", "100% clean"}) {
        const float w = f.measure(s, 40).x;
        EXPECT_GT(w, last) << s;
        last = w;
    }
    // Width scales in proportion to the font size, within float rounding. Shrinking text to fit
    // relies on a smaller size giving a narrower line.
    EXPECT_NEAR(f.measure("Home", 80).x, 2 * f.measure("Home", 40).x, 1e-3f);
    EXPECT_GT(f.measure("W", 40).x, f.measure("i", 40).x);
    EXPECT_EQ(f.measure("", 40), fb::Vec2(0, 0));
}

TEST(FontTest, WrappingBreaksBetweenWordsToFit) {
    const Font& f = Font::standard();
    const std::string text = "pop squeeze slice spin";
    const float one = f.measure(text, 40).x;
    // The limit is 60% of the one-line width, so the text cannot stay on one line whatever the
    // font's metrics are.
    const auto lines = f.lines(fb::decodeUtf8(text), 40, one * 0.6f);
    ASSERT_GE(lines.size(), 2u);
    for (auto& l : lines) EXPECT_LE(l.width, one * 0.6f + 1e-3f);
    // The space at the break belongs to neither word, and the first line's text must end without
    // it.
    EXPECT_EQ(lines[0].text, U"pop squeeze");
    EXPECT_GT(f.measure(text, 40, one * 0.6f).y, f.measure(text, 40).y);
    // A word wider than the line is broken between letters, and nothing is lost.
    const auto narrow = f.lines(U"squeeze", 40, f.measure("sq", 40).x + 1);
    // The pieces are joined with nothing between them, so a letter lost or doubled at a break
    // would show as a different word.
    std::u32string joined;
    for (auto& l : narrow) joined += l.text;
    EXPECT_EQ(joined, U"squeeze");
    EXPECT_GT(narrow.size(), 2u);
    EXPECT_EQ(f.lines(U"a\nb", 40, 0).size(), 2u);
}

TEST(Utf8Test, DecodesAndMarksBrokenBytes) {
    // One sequence of each length is decoded: one byte for the a, then two, three and four bytes.
    EXPECT_EQ(fb::decodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\x88"), U"a\u00E9\u20AC\U0001F388");
    // The literal is split before the b because b is a hex digit and would otherwise be read as
    // part of the \xFF escape. One bad byte gives one U+FFFD, and decoding goes on at the next
    // byte.
    EXPECT_EQ(fb::decodeUtf8("a\xFF" "b"), U"a\uFFFDb");
    EXPECT_EQ(fb::decodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");  // an overlong '/'
    EXPECT_EQ(fb::decodeUtf8("\xE2\x82"), U"\uFFFD\uFFFD");  // cut short
}

// The rect gives no position, and the tests below find it at 240..840 across and 860..1060 down,
// which is 600 by 200 around the point (540, 960).
const char* kLabel = R"({"objects": [{"name": "Canvas", "components": [{"type": "canvas"}], "children": [
    {"name": "Count", "components": [{"type": "rect", "size": [600, 200]},
                                     {"type": "text", "text": "0%", "fontSize": 72, "alignment": "middleLeft"}]}]}]})";

TEST_F(UITest, ALabelDrawsOneGlyphPerLetterInsideItsRect) {
    load(kLabel);
    auto& label = *object("Canvas/Count").get<fb::UIText>();
    label.setText("100 %");
    const fb::UIDrawList& list = ui().drawList();
    ASSERT_EQ(list.items.size(), 4u);  // the space draws nothing
    // Starting left of any allowed position lets the first glyph pass the check that each glyph
    // lies right of the last.
    float lastX = -1;
    for (const auto& item : list.items) {
        EXPECT_EQ(item.kind, fb::UIDrawKind::Glyph);
        EXPECT_EQ(item.texture, fb::kUIAtlasTexture);
        EXPECT_GE(item.rect.x, 240 - 1);  // left-aligned in a rect 240..840
        EXPECT_GT(item.rect.x, lastX);
        lastX = item.rect.x;
        // The letter's texels in the atlas hold ink.
        const fb::UITexture* atlas = list.texture(fb::kUIAtlasTexture);
        int ink = 0;
        // Walks the glyph's texel box in the atlas. Rows are atlas->width texels long and a texel
        // has four bytes, so byte 3 of each texel is its alpha.
        for (int y = 0; y < int(item.texels.h); ++y)
            for (int x = 0; x < int(item.texels.w); ++x)
                ink += atlas->rgba[((std::size_t(item.texels.y) + y) * atlas->width + std::size_t(item.texels.x) + x) * 4 + 3];
        EXPECT_GT(ink, 0);
        EXPECT_NEAR(item.uv.x, item.texels.x / atlas->width, 1e-6f);
    }
    // Vertically centred: the letters straddle the rect's middle line.
    EXPECT_LT(list.items[0].rect.y, 960);
    // The middle line is 860 + 200 / 2 = 960, so the first glyph's top must lie above it and its
    // bottom below it.
    EXPECT_GT(list.items[0].rect.y + list.items[0].rect.h, 960);
}

TEST_F(UITest, BestFitShrinksALongLabelIntoItsRect) {
    load(kLabel);
    auto& label = *object("Canvas/Count").get<fb::UIText>();
    label.setText("a label far too long for its little box");
    // Without wrapping, a smaller font is the only way left to fit the width, which is why the
    // one-line measure below is the right check.
    label.wrap = false;
    // With best fit off the set size comes back unchanged, even though the text is too wide for
    // the rect.
    EXPECT_EQ(label.fittedFontSize(), 72);
    label.bestFit = true;
    const float size = label.fittedFontSize();
    EXPECT_LT(size, 72);
    EXPECT_LE(Font::standard().measure(label.text(), size).x, 600 + 1e-3f);
}

// A label keeps its shaping between frames: each change to what shapes it must show in the next
// draw exactly as it would in a label that had those values from the start.
TEST_F(UITest, ALabelShapedOnceFollowsEveryChangeToItsTextSizesAndRect) {
    // The same change is made to a label that has been drawn and to a newly loaded one. The name
    // appears only in failure messages.
    struct Case {
        const char* what;
        std::function<void(fb::UIText&, fb::UIRect&)> change;
    };
    const std::vector<Case> cases = {
        {"text", [](fb::UIText& t, fb::UIRect&) { t.setText("pop squeeze"); }},
        {"font size", [](fb::UIText& t, fb::UIRect&) { t.fontSize = 40; }},
        {"narrower rect wraps", [](fb::UIText&, fb::UIRect& r) { r.size = {200, 400}; }},
        {"wrap off",
         [](fb::UIText& t, fb::UIRect& r) {
             r.size = {200, 400};
             t.wrap = false;
         }},
        {"line spacing",
         [](fb::UIText& t, fb::UIRect& r) {
             // Line spacing shows only between lines, so the rect is narrowed as well to make the
             // text wrap.
             r.size = {200, 400};
             t.lineSpacing = 2;
         }},
        {"best fit",
         [](fb::UIText& t, fb::UIRect&) {
             t.setText("a label far too long for its box");
             t.bestFit = true;
         }},
        {"smaller floor",
         [](fb::UIText& t, fb::UIRect& r) {
             // The floor matters only to best fit, so both are set together with a small rect, and
             // the fitted size must follow all three.
             t.bestFit = true;
             t.minFontSize = 30;
             r.size = {90, 40};
         }},
    };
    // Asks for the draw list anew on each call and keeps only where each glyph lies and how big it
    // is, so two labels can be compared by value.
    auto glyphs = [&] {
        std::vector<fb::Vec4> rects;
        for (const auto& item : ui().drawList().items)
            rects.emplace_back(item.rect.x, item.rect.y, item.rect.w, item.rect.h);
        return rects;
    };
    // Looked up again after every load, since what was found in the previous scene must not be
    // used in the next one.
    auto label = [&] {
        return std::pair(object("Canvas/Count").get<fb::UIText>(), object("Canvas/Count").get<fb::UIRect>());
    };
    for (const Case& c : cases) {
        load(kLabel);
        auto [text, rect] = label();
        text->setText("pop squeeze slice");
        // This draw makes the label shape its text before the change. Without it there would be no
        // kept shaping that could go stale.
        const auto before = glyphs();
        c.change(*text, *rect);
        const auto changed = glyphs();

        load(kLabel);
        auto [freshText, freshRect] = label();
        freshText->setText("pop squeeze slice");
        // The fresh label is changed before its glyphs are asked for, so its first result here
        // already has the new values.
        c.change(*freshText, *freshRect);
        EXPECT_EQ(changed, glyphs()) << c.what;
        // A change that moved no glyph would pass the comparison above without testing anything,
        // so each case must also differ from the first draw.
        EXPECT_NE(changed, before) << c.what;
    }
}

TEST_F(UITest, TheStateDumpShowsALabelsText) {
    load(kLabel);
    object("Canvas/Count").get<fb::UIText>()->setText("42%");
    nlohmann::json entry = nlohmann::json::object();
    // All the components write into one shared JSON object, so the label's text and the rect end
    // up side by side under their own keys.
    for (auto& c : object("Canvas/Count").components()) c->dump(entry);
    EXPECT_EQ(entry["text"], "42%");
    EXPECT_EQ(entry["rect"], nlohmann::json({240, 860, 600, 200}));
}

}  // namespace
}  // namespace fb::test
