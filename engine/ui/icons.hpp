#pragma once
// Icon glyphs, drawn from signed distance functions so that any pixel size
// comes out crisp and anti-aliased. An icon lives in the square
// [-1, 1] x [-1, 1], y up; it is white ink with coverage in alpha, and the
// image that shows it supplies the colour. Scene files name them
// "icon/<name>".
//
// The engine draws the glyphs every screen needs: "home", "replay",
// "vibrate_on", "vibrate_off", "settings", "close", "no_ads", "play",
// "arrow_left", "arrow_right", "star", "check". Game content adds its own
// glyphs by name from a static registration in its own folder, built from the
// distance primitives below.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace fb {

// Signed distance from p to the glyph's ink (negative inside), in icon units.
using IconShape = std::function<float(Vec2 p)>;

struct IconGlyph {
    std::string name;
    int id;  // small, unique in the process: keys the glyph's rasters
    IconShape distance;
};

// A name registered twice is a programming error (std::logic_error).
void registerIcon(std::string name, IconShape distance);
// Null when there is no glyph of that name. Glyphs stay put for the process.
const IconGlyph* findIcon(std::string_view name);
// Every glyph's name, sorted.
std::vector<std::string> iconNames();

// Paints the glyph into a size x size block of RGBA8 texels (rows from the
// top), `stride` bytes apart.
void rasteriseIcon(const IconGlyph& icon, int size, std::uint8_t* rgba, std::size_t stride);

// Distance primitives for building glyphs (negative inside).
namespace icon_shapes {
float circle(Vec2 p, Vec2 c, float r);
float box(Vec2 p, Vec2 c, Vec2 half);
float roundBox(Vec2 p, Vec2 c, Vec2 half, float r);
// A line from a to b with round ends, r thick on either side.
float capsule(Vec2 p, Vec2 a, Vec2 b, float r);
float triangle(Vec2 p, Vec2 p0, Vec2 p1, Vec2 p2);
// A band of width w along the circle of radius r, leaving out the sector
// from gapFrom to gapTo degrees (counter-clockwise); the ends are round.
float arc(Vec2 p, float r, float w, float gapFrom, float gapTo);
float star5(Vec2 p, float r, float inner);
float unite(float a, float b);
float cut(float a, float b);
Vec2 rotate(Vec2 p, float degrees);
}  // namespace icon_shapes

}  // namespace fb
