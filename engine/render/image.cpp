#include "engine/render/image.hpp"

#include <stdexcept>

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

void writePng(const Image& image, const std::string& path) {
    if (image.empty() || image.pixels.size() != std::size_t(image.width) * image.height * 4)
        throw std::runtime_error("cannot write " + path + ": the image is empty");
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4))
        throw std::runtime_error("cannot write " + path);
}

}  // namespace fb
