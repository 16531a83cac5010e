#pragma once
// Materials as scene files write them.
//
//   "material": "mint"                                   a palette entry by name
//   "material": {"color": "#ffc4d6", "roughness": 0.4}   written out in place
//   "material": {"base": "mint", "alpha": 0.5}           a palette entry with changes
//
// Keys of the written-out form, all optional: "base" (a palette name the rest
// changes), "color" (sRGB, as a colour picker shows it; its alpha below 1
// makes the item see-through), "alpha" (replaces the colour's alpha),
// "roughness" (0 glossy, 1 matte), "texture" (a picture by name, multiplied
// with the colour), "transparent" (blend even at alpha 1, for fades),
// "doubleSided", "castsShadow", "shadowCatcher" (shows only the shadows that
// fall on it: a floor that lets the backdrop through).
//
// The palette is the built-in one of soft toy colours (below) plus the scene
// file's own top-level "materials": {"name": material, …}; a scene entry may
// build on a built-in one or on another scene entry through "base", and
// replaces a built-in entry of the same name.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/render_list.hpp"

namespace fb {

class ReadContext;

// A material with the name of its picture, so it can be written back.
struct NamedMaterial {
    Material material;
    std::string texture;  // empty: none
};

// Finds a picture for "texture" by name; throws std::invalid_argument when there is none.
using TextureLookup = std::function<ImagePtr(const std::string& name)>;

// The built-in palette, in a stable order.
const std::vector<std::pair<std::string, nlohmann::json>>& builtinMaterials();

// Reads a material description. `scenePalette` is the scene's "materials"
// object (or null). Faults go through ctx.fail with the JSON path of the key
// at fault. Without a texture lookup, a "texture" key is a fault.
NamedMaterial readMaterial(const nlohmann::json& desc, const nlohmann::json* scenePalette, ReadContext& ctx,
                           const TextureLookup& textures = {});

// The written-out form with every key, for dumps and clones.
nlohmann::json writeMaterial(const NamedMaterial& m);

// The scene setting "materials": every entry must read as a material.
void checkScenePalette(const nlohmann::json& palette, ReadContext& ctx, const TextureLookup& textures = {});

}  // namespace fb
