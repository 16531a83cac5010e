#pragma once
// A list of materials that a toy cycles through (the sand's colours, the block
// cutter's colours), written in the scene file as palette names or material
// descriptions. They are resolved against the scene's palette when the scene
// loads, so a misspelt name is refused there and not at the first change.
#include <string_view>
#include <vector>

#include "engine/render/mesh_renderer.hpp"

namespace game {

using MaterialList = std::vector<fb::MaterialField>;

// Resolves every entry for the scene the owner lives in; raises the load error
// for "/field/i" on a bad entry. An empty list is refused too.
void resolveMaterials(MaterialList& list, const fb::Object& owner, std::string_view field);

// Gives the renderer the entry as resolved (the first use resolves it if the
// list was filled in code).
void applyMaterial(fb::MeshRenderer& renderer, fb::MaterialField& material, const fb::Object& owner);

}  // namespace game
