#pragma once
// The UI atlas: one RGBA8 texture that holds every icon and letter the UI
// draws, each rasterised on the CPU at the pixel size it is shown at, so that
// nothing is scaled and everything stays sharp. Regions are packed in rows
// (shelves); the atlas grows downwards when it runs out of room, which keeps
// every region where it was. When it cannot grow any more the owner clears it
// and starts again.
#include <cstdint>
#include <unordered_map>

#include "engine/core/math.hpp"
#include "engine/ui/ui_draw_list.hpp"

namespace fb {

class UIAtlas {
public:
    struct Region {
        int x = 0, y = 0, w = 0, h = 0;  // texels, y counting down from the top row
        // For letters: where the bitmap sits relative to the pen on the
        // baseline, in pixels, y up (the bitmap's top-left corner).
        Vec2 offset{0};
    };

    explicit UIAtlas(int width = 1024, int height = 512, int maxHeight = 4096);

    const Region* find(std::uint64_t key) const;
    // Reserves a w×h region under `key`, cleared to transparent, for the
    // caller to paint; null when even a grown atlas has no room.
    Region* add(std::uint64_t key, int w, int h);
    // The pixel at (x, y), RGBA.
    std::uint8_t* texel(int x, int y) { return &texture_.rgba[(std::size_t(y) * texture_.width + x) * 4]; }
    // The caller has painted: the renderer must upload again.
    void changed() { ++texture_.version; }
    // Forgets every region.
    void clear();

    const UITexture& texture() const { return texture_; }
    std::size_t regionCount() const { return regions_.size(); }

    // Cache keys.
    static std::uint64_t iconKey(int icon, int pixels) { return (1ull << 60) | (std::uint64_t(icon) << 20) | unsigned(pixels); }
    // `quarterSize`: the letter's pixel size in quarter pixels; `quarter`:
    // its offset to the right of the whole pixel, in quarter pixels (0..3).
    static std::uint64_t glyphKey(char32_t c, int quarterSize, int quarter) {
        return (2ull << 60) | (std::uint64_t(c) << 24) | (std::uint64_t(quarter) << 20) | unsigned(quarterSize);
    }

private:
    bool grow();
    UITexture texture_;
    int maxHeight_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    std::unordered_map<std::uint64_t, Region> regions_;
};

}  // namespace fb
