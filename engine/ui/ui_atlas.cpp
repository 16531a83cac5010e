#include "engine/ui/ui_atlas.hpp"

#include <algorithm>
#include <cstring>

namespace fb {

namespace {
constexpr int kGap = 1;  // transparent texels between regions, so bilinear sampling never bleeds
}

UIAtlas::UIAtlas(int width, int height, int maxHeight) : maxHeight_(std::max(height, maxHeight)) {
    texture_.id = kUIAtlasTexture;
    texture_.name = "ui-atlas";
    texture_.width = width;
    texture_.height = height;
    texture_.rgba.assign(std::size_t(width) * height * 4, 0);
    texture_.version = 1;
}

const UIAtlas::Region* UIAtlas::find(std::uint64_t key) const {
    auto it = regions_.find(key);
    return it == regions_.end() ? nullptr : &it->second;
}

bool UIAtlas::grow() {
    if (texture_.height * 2 > maxHeight_) return false;
    // Rows are appended below the existing ones, so every region keeps its texels.
    texture_.height *= 2;
    texture_.rgba.resize(std::size_t(texture_.width) * texture_.height * 4, 0);
    ++texture_.version;
    return true;
}

UIAtlas::Region* UIAtlas::add(std::uint64_t key, int w, int h) {
    if (w <= 0 || h <= 0 || w + 2 * kGap > texture_.width) return nullptr;
    int x = shelfX_, y = shelfY_, shelfH = shelfH_;
    if (x + w + kGap > texture_.width) {
        // Next shelf.
        y += shelfH;
        x = 0;
        shelfH = 0;
    }
    while (y + h + 2 * kGap > texture_.height)
        if (!grow()) return nullptr;  // the shelves stay as they were, for smaller regions
    Region r;
    r.x = x + kGap;
    r.y = y + kGap;
    r.w = w;
    r.h = h;
    shelfX_ = x + w + kGap;
    shelfY_ = y;
    shelfH_ = std::max(shelfH, h + kGap);
    for (int row = 0; row < h; ++row) std::memset(texel(r.x, r.y + row), 0, std::size_t(w) * 4);
    ++texture_.version;
    return &(regions_[key] = r);
}

void UIAtlas::clear() {
    regions_.clear();
    std::fill(texture_.rgba.begin(), texture_.rgba.end(), 0);
    shelfX_ = shelfY_ = shelfH_ = 0;
    ++texture_.version;
}

}  // namespace fb
