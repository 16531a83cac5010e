/*
 * Loads PNG pictures by name and shares them through a cache that does not own them. A name is
 * checked, looked up, and only then decoded from disk, and each failure on the way throws.
 */
#include "engine/render/texture_library.hpp"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <unordered_map>

// The decoder stays private to this file; the UI keeps its own copy for sprites.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace fb {

std::string textureDirectory() { return std::string(FIDGET_SOURCE_DIR) + "/assets/textures"; }

ImagePtr findTexture(const std::string& name) {
    // Weak pointers let a picture go with its last user; the next request for that name finds an
    // expired entry and reads the file again.
    static std::unordered_map<std::string, std::weak_ptr<const Image>> loaded;
    // The name becomes part of a path, so separators and a leading dot are refused to keep the
    // lookup inside the folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name[0] == '.')
        throw std::invalid_argument("\"" + name + "\" is not a texture name (a file name in " + textureDirectory() +
                                    " without \".png\")");
    auto& slot = loaded[name];
    if (ImagePtr image = slot.lock()) return image;
    const std::string path = textureDirectory() + "/" + name + ".png";
    if (!std::filesystem::exists(path)) throw std::invalid_argument("no texture \"" + name + "\" (" + path + ")");
    int w = 0, h = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds, which gives the copy below w * h * 4 bytes.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) throw std::invalid_argument("cannot read the texture " + path + " (" + stbi_failure_reason() + ")");
    auto image = std::make_shared<Image>(w, h);
    std::copy_n(pixels, image->pixels.size(), image->pixels.begin());
    stbi_image_free(pixels);
    slot = image;
    return image;
}

}  // namespace fb
