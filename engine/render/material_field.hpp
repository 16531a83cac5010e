#pragma once
// Materials that a behaviour holds in its own fields (a button's pressed and
// released looks, a colour to swap in later), written in the scene file as a
// mesh's "material" is: a palette name or a material written out.
//
//   std::vector<MaterialField> objMat;            // "objMat": ["btnOn", {"base": "sky", "roughness": 0.3}]
//   void onLoaded() override { resolveMaterialFields(*this, objMat, "objMat"); }
//   renderer->setMaterial(objMat[0]);
//
// Resolving reads each entry against the palette of the scene the behaviour
// lives in, so a name the palette does not hold is refused while the scene
// loads (with the JSON path of the entry and the key at fault), not when the
// material is first put on.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh_renderer.hpp"

namespace fb {

class Component;
class Scene;

// Resolves one field against the scene's palette; throws LoadError at `jsonPath`
// (plus the key at fault inside a written-out material).
void resolveMaterialField(MaterialField& field, const Scene& scene, const std::string& jsonPath);

// Resolves every entry of the owner's list field `name` ("/name/i").
void resolveMaterialFields(const Component& owner, std::vector<MaterialField>& fields, std::string_view name);
void resolveMaterialFields(const Component& owner, MaterialField& field, std::string_view name);

}  // namespace fb
