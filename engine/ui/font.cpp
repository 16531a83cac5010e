/*
 * Loads a TrueType font, answers metric queries in ems scaled by the caller's size, breaks text
 * into lines and rasterises single letters. Characters become glyph indices first, and advances
 * and kerning are looked up by glyph, cached unscaled, so one entry serves every size. Line
 * breaking and measuring are built on the same width sum, which keeps layout and measurement in
 * step. The parsed font info points into the byte buffer held beside it, so both must live equally
 * long.
 */
#include "engine/ui/font.hpp"

#include <fstream>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "engine/ui/utf8.hpp"

// Private to this file: the only user of stb_truetype.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace fb {

std::string Font::standardPath() { return std::string(FIDGET_ASSET_DIR) + "/DejaVuSans.ttf"; }

const Font& Font::standard() {
    static std::unique_ptr<Font> font;
    // The pointer is set only after a complete load, so a call that throws leaves it null and the
    // next call tries again.
    if (!font) {
        const std::string path = standardPath();
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) throw std::runtime_error("the UI font " + path + " is missing (the build copies it there)");
        // Read whole in one call: byte by byte, the 760 KB file took a few milliseconds of the first screen.
        std::vector<unsigned char> bytes(static_cast<std::size_t>(in.tellg()));
        // Opening at the end let tellg() give the size; reading has to start from the front again.
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
            throw std::runtime_error("cannot read the UI font " + path);
        font = std::make_unique<Font>(std::move(bytes));
    }
    return *font;
}

Font::Font(std::vector<unsigned char> ttf) : data_(std::move(ttf)), info_(std::make_unique<stbtt_fontinfo>()) {
    // An empty buffer has no header to read, so it takes the same error path as a bad offset.
    const int offset = data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(info_.get(), data_.data(), offset))
        throw std::runtime_error("not a TrueType font");
    emScale_ = stbtt_ScaleForMappingEmToPixels(info_.get(), 1.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info_.get(), &ascent, &descent, &gap);
    flatAdvance_.assign(kFlat, std::numeric_limits<float>::quiet_NaN());
    flatKerning_.assign(std::size_t(kFlat) * kFlat, std::numeric_limits<float>::quiet_NaN());
    ascent_ = ascent * emScale_;
    descent_ = descent * emScale_;
    lineGap_ = gap * emScale_;
}

// Defined here because stbtt_fontinfo is incomplete in the header, and unique_ptr needs the full
// type to delete it.
Font::~Font() = default;

int Font::glyph(char32_t c) const {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return it->second;
    // A character the font lacks gives glyph 0, the missing-glyph shape; that answer is cached
    // like any other.
    const int g = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(c));
    glyphs_.emplace(c, g);
    return g;
}

float Font::advance(char32_t c, float size) const {
    if (c < kFlat) {
        float& a = flatAdvance_[c];
        if (std::isnan(a)) {
            int adv = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(info_.get(), glyph(c), &adv, &bearing);
            a = adv * emScale_;
        }
        return a * size;
    }
    // Past the flat table the cache is keyed by glyph, so characters that share a glyph share one
    // entry.
    const int g = glyph(c);
    auto it = advances_.find(g);
    if (it == advances_.end()) {
        int adv = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(info_.get(), g, &adv, &bearing);
        it = advances_.emplace(g, adv * emScale_).first;
    }
    return it->second * size;
}

float Font::kerning(char32_t a, char32_t b, float size) const {
    if (a < kFlat && b < kFlat) {
        // Row a, column b: 'A' (65) before 'V' (86) is entry 65 * 256 + 86 = 16726. Order matters,
        // as VA is a separate pair.
        float& k = flatKerning_[std::size_t(a) * kFlat + b];
        if (std::isnan(k)) k = stbtt_GetGlyphKernAdvance(info_.get(), glyph(a), glyph(b)) * emScale_;
        return k * size;
    }
    const int ga = glyph(a), gb = glyph(b);
    // The left glyph fills the high 32 bits and the right one the low 32. Going through uint32
    // stops sign extension from spilling into the other half.
    const std::uint64_t key = (std::uint64_t(std::uint32_t(ga)) << 32) | std::uint32_t(gb);
    auto it = kerning_.find(key);
    if (it == kerning_.end()) it = kerning_.emplace(key, stbtt_GetGlyphKernAdvance(info_.get(), ga, gb) * emScale_).first;
    return it->second * size;
}

float Font::width(std::u32string_view line, float size) const {
    float w = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        w += advance(line[i], size);
        if (i + 1 < line.size()) w += kerning(line[i], line[i + 1], size);
    }
    return w;
}

std::vector<Font::Line> Font::lines(std::u32string_view text, float size, float maxWidth) const {
    std::vector<Line> out;
    auto push = [&](std::u32string s) {
        // Spaces at the end of a broken line take no room.
        std::u32string_view trimmed(s);
        while (!trimmed.empty() && trimmed.back() == U' ') trimmed.remove_suffix(1);
        // The stored text keeps its trailing spaces; only the width leaves them out.
        out.push_back({s, width(trimmed, size)});
    };
    std::size_t start = 0;
    // One pass per paragraph. "a\n" gives two lines, the second empty, and an empty text gives one
    // empty line.
    while (true) {
        const std::size_t end = text.find(U'\n', start);
        const std::u32string_view para = text.substr(start, end == std::u32string_view::npos ? std::u32string_view::npos : end - start);
        if (maxWidth <= 0) {
            push(std::u32string(para));
        } else {
            std::u32string line;
            std::size_t i = 0;
            while (i < para.size()) {
                // The next word with the spaces in front of it.
                std::size_t j = i;
                while (j < para.size() && para[j] == U' ') ++j;
                const std::size_t spaces = j - i;
                while (j < para.size() && para[j] != U' ') ++j;
                const std::u32string_view word = para.substr(i + spaces, j - i - spaces);
                std::u32string candidate = line;
                candidate.append(para.substr(i, j - i));
                // Greedy fill: with room for five equal letters, "aaa bbb" keeps "aaa", then "
                // bbb" would make seven, so "bbb" opens the next line. A run of spaces with no
                // word is accepted on an empty line whatever its width, as it has no letters to
                // break.
                if (width(candidate, size) <= maxWidth || (line.empty() && word.empty())) {
                    line = std::move(candidate);
                } else if (!line.empty()) {
                    push(std::move(line));
                    // A moved-from string has unspecified contents, so it is emptied explicitly
                    // before reuse.
                    line.clear();
                    // The word starts the next line without its spaces.
                    i += spaces;
                    continue;
                } else {
                    // A word too wide for a line of its own: break between letters.
                    std::u32string piece(para.substr(i, spaces));
                    std::size_t k = 0;
                    for (; k < word.size(); ++k) {
                        std::u32string next = piece + word[k];
                        // An empty piece takes its first letter even if that is too wide;
                        // otherwise nothing would be consumed and the loop would never end. Seven
                        // equal letters with room for three come out as 3, 3 and 1, the last
                        // staying open for the next word.
                        if (!piece.empty() && width(next, size) > maxWidth) break;
                        piece = std::move(next);
                    }
                    if (k < word.size()) {
                        push(std::move(piece));
                        i += spaces + k;
                        continue;
                    }
                    line = std::move(piece);
                }
                i = j;
            }
            push(std::move(line));
        }
        if (end == std::u32string_view::npos) break;
        start = end + 1;
    }
    return out;
}

Vec2 Font::measure(std::string_view utf8, float size, float maxWidth, float lineSpacing) const {
    const std::u32string text = decodeUtf8(utf8);
    // Without this, the single empty line from lines() would give empty text a height.
    if (text.empty()) return {0, 0};
    const auto ls = lines(text, size, maxWidth);
    float w = 0;
    for (const Line& l : ls) w = std::max(w, l.width);
    // Spacing scales every line, the last included: three lines of height 24 at spacing 1.5
    // measure 108.
    return {w, lineHeight(size) * lineSpacing * float(ls.size())};
}

Font::Bitmap Font::rasterise(char32_t c, float pixelSize, float shiftX) const {
    Bitmap b;
    const float scale = emScale_ * pixelSize;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* pixels = stbtt_GetGlyphBitmapSubpixel(info_.get(), scale, scale, shiftX, 0, glyph(c), &w, &h, &xoff, &yoff);
    if (pixels && w > 0 && h > 0) {
        b.w = w;
        b.h = h;
        b.left = xoff;
        // stb counts y downwards from the baseline, so an offset of -12 becomes a top of 12.
        b.top = -yoff;
        b.alpha.assign(pixels, pixels + std::size_t(w) * h);
    }
    // The pixels were copied into the bitmap, so stb's buffer is released here. A letter without
    // ink, such as a space, returns an empty bitmap.
    if (pixels) stbtt_FreeBitmap(pixels, nullptr);
    return b;
}

}  // namespace fb
