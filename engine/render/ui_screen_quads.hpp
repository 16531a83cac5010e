#pragma once
// Turns the UI's draw list into the renderer's screen quads: shapes, icons,
// letters and pictures, with their turns, fills and masks. The UI's textures
// (its atlas, its sprites) are copied into renderer images only when their
// version changes, so a steady UI costs no copies and no uploads.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/render_list.hpp"
#include "engine/ui/ui_draw_list.hpp"

namespace fb {

class UIScreenQuads {
public:
    // Appends one quad per item, in the list's order.
    void append(const UIDrawList& ui, std::vector<ScreenQuad>& out);

    // Texture copies made so far (for tests of the caching).
    std::uint64_t textureCopies() const { return copies_; }

private:
    ImagePtr image(const UIDrawList& ui, int id);

    struct Cached {
        const UITexture* source = nullptr;
        std::uint64_t version = 0;
        ImagePtr image;
    };
    std::unordered_map<int, Cached> textures_;
    std::uint64_t copies_ = 0;
};

}  // namespace fb
