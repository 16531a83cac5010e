#pragma once
// An RGBA8 picture in memory, rows top to bottom: textures, sprites, glyph
// atlases, screenshots. Colour channels are sRGB-encoded; alpha is linear.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fb {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4

    Image() = default;
    Image(int w, int h);  // transparent black

    // White pixels carrying the coverage as alpha: a glyph atlas or a mask
    // that is tinted when drawn.
    static Image fromCoverage(int w, int h, const std::uint8_t* coverage);

    std::uint8_t* at(int x, int y) { return &pixels[(std::size_t(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &pixels[(std::size_t(y) * width + x) * 4]; }
    bool empty() const { return width <= 0 || height <= 0; }
};

using ImagePtr = std::shared_ptr<const Image>;

// The PNG file of an image; throws std::runtime_error for an empty image.
std::vector<std::uint8_t> encodePng(const Image& image);
// Writes a PNG as an output (engine/io/output_file.hpp): LoadError when the
// path cannot take it, OutputError when the write fails.
void writePng(const Image& image, const std::string& path);

}  // namespace fb
