#include "engine/render/image.hpp"

#include <stdexcept>
#include <string_view>

#include "engine/io/output_file.hpp"

// The one place the PNG writer's implementation is compiled.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace fb {

Image::Image(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h * 4, 0) {}

Image Image::fromCoverage(int w, int h, const std::uint8_t* coverage) {
    Image img(w, h);
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
        img.pixels[i * 4 + 0] = img.pixels[i * 4 + 1] = img.pixels[i * 4 + 2] = 255;
        img.pixels[i * 4 + 3] = coverage[i];
    }
    return img;
}

std::vector<std::uint8_t> encodePng(const Image& image) {
    if (image.empty() || image.pixels.size() != std::size_t(image.width) * image.height * 4)
        throw std::runtime_error("cannot make a PNG: the image is empty");
    // On the game's frames, rows stored as they are (no predictor) come out smaller than with the writer's
    // own per-row choice of predictor, and two to three times sooner: its trial of all five per row was
    // most of a screenshot run's encoding time.
    [[maybe_unused]] static const bool rawRows = (stbi_write_force_png_filter = 0, true);
    std::vector<std::uint8_t> png;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(), image.width * 4))
        throw std::runtime_error("cannot make a PNG of " + std::to_string(image.width) + "x" +
                                 std::to_string(image.height) + " pixels");
    return png;
}

void writePng(const Image& image, const std::string& path) {
    const std::vector<std::uint8_t> png = encodePng(image);
    writeOutputFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

}  // namespace fb
