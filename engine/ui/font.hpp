#pragma once
// The UI's typeface (DejaVu Sans, copied into the build's assets), read with
// stb_truetype: metrics and line breaking for layout, and letters rasterised
// at the exact pixel size they are shown at.
//
// Sizes are em sizes in whatever unit the caller works in: canvas units for
// layout, pixels for rasterising. Metrics scale linearly with the size (no
// hinting), so a label measured in canvas units and drawn in pixels agree.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.hpp"

struct stbtt_fontinfo;

namespace fb {

class Font {
public:
    // DejaVu Sans from the build's assets, read on first use. Throws
    // std::runtime_error when the file is missing or unreadable.
    static const Font& standard();
    static std::string standardPath();

    // Throws std::runtime_error when the bytes are not a TrueType font.
    explicit Font(std::vector<unsigned char> ttf);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float ascent(float size) const { return ascent_ * size; }
    float descent(float size) const { return descent_ * size; }  // negative: below the baseline
    float lineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size; }
    float advance(char32_t c, float size) const;
    float kerning(char32_t a, char32_t b, float size) const;
    // The width of one line: advances and kerning, trailing spaces included.
    float width(std::u32string_view line, float size) const;

    struct Line {
        std::u32string text;
        float width = 0;
    };
    // Breaks at '\n' and, when maxWidth > 0, between words so that each line
    // fits; a word wider than maxWidth on its own is broken between letters.
    std::vector<Line> lines(std::u32string_view text, float size, float maxWidth) const;
    // The widest line and the height of all lines (line height × spacing each).
    Vec2 measure(std::string_view utf8, float size, float maxWidth = 0, float lineSpacing = 1) const;

    struct Bitmap {
        int w = 0, h = 0;
        int left = 0, top = 0;  // the top-left texel relative to the pen on the baseline, y up
        std::vector<std::uint8_t> alpha;
    };
    // `shiftX`: where the pen stands within its pixel (0..1), so that letters
    // keep their true spacing while each lands on whole pixels.
    Bitmap rasterise(char32_t c, float pixelSize, float shiftX = 0) const;

private:
    int glyph(char32_t c) const;

    std::vector<unsigned char> data_;
    std::unique_ptr<stbtt_fontinfo> info_;
    float emScale_ = 0;  // font units to ems
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // in ems
    // Labels are mostly Latin-1: its letters' advances and pairs' kerning sit
    // in flat tables (NaN: not yet looked up), the rest in maps.
    static constexpr char32_t kFlat = 256;
    mutable std::vector<float> flatAdvance_;
    mutable std::vector<float> flatKerning_;
    mutable std::unordered_map<char32_t, int> glyphs_;
    mutable std::unordered_map<int, float> advances_;           // by glyph, in ems
    mutable std::unordered_map<std::uint64_t, float> kerning_;  // by glyph pair, in ems
};

}  // namespace fb
