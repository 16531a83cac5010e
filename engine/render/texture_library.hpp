#pragma once
// Pictures for materials, found by name: "dots" is assets/textures/dots.png
// in the source tree. Each is read once and shared while some material holds
// it. Colour channels are sRGB, like material colours.
#include <string>

#include "engine/render/image.hpp"

namespace fb {

// Throws std::invalid_argument naming the file when there is no such picture
// or it cannot be read.
ImagePtr findTexture(const std::string& name);

// The folder the pictures come from.
std::string textureDirectory();

}  // namespace fb
