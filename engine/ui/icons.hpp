#pragma once
// The game's icon glyphs, drawn from signed distance functions so that any
// pixel size comes out crisp and anti-aliased. An icon lives in the square
// [-1, 1] × [-1, 1], y up; it is white ink with coverage in alpha, and the
// image that shows it supplies the colour.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/math.hpp"

namespace fb {

enum class Icon {
    Home,
    Replay,
    VibrateOn,
    VibrateOff,
    Settings,
    Close,
    NoAds,
    Play,
    ArrowLeft,
    ArrowRight,
    Popit,   // a little pop-it board: the game's own toy
    Star,
    Check,
    Count
};

// "home", "replay", "vibrate_on", "vibrate_off", "settings", "close",
// "no_ads", "play", "arrow_left", "arrow_right", "popit", "star", "check".
const char* iconName(Icon icon);
std::optional<Icon> iconByName(std::string_view name);

// Signed distance from p to the icon's ink (negative inside), in icon units.
float iconDistance(Icon icon, Vec2 p);

// Paints the icon into a size×size block of RGBA8 texels (rows from the top),
// `stride` bytes apart.
void rasteriseIcon(Icon icon, int size, std::uint8_t* rgba, std::size_t stride);

}  // namespace fb
