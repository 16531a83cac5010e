/*
 * Turns material descriptions into ready materials and keeps the result in the field itself.
 * resolveMaterials does this for a whole list, and applyMaterial does it for a single entry that
 * is not yet marked as resolved, then hands material and texture to the renderer.
 */
#include "toys/cutting/MaterialList.hpp"

#include "engine/render/material_desc.hpp"
#include "engine/render/texture_library.hpp"
#include "engine/scene/scene.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

namespace {

void resolve(MaterialField& m, const Object& owner, const std::string& path) {
    const json& settings = owner.scene().settings();
    const json* palette = nullptr;
    if (auto it = settings.find("materials"); it != settings.end()) palette = &*it;
    ReadContext ctx;
    ctx.path = path;
    // A null description is accepted and gives a default NamedMaterial; it counts as resolved like
    // the others.
    m.resolved = m.desc.is_null() ? NamedMaterial{} : readMaterial(m.desc, palette, ctx, findTexture);
    m.isResolved = true;
}

}  // namespace

void resolveMaterials(MaterialList& list, const Object& owner, std::string_view field) {
    kit::requireNonEmpty(list, field);
    for (std::size_t i = 0; i < list.size(); ++i) resolve(list[i], owner, kit::fieldPath(field, i));
}

void applyMaterial(MeshRenderer& renderer, MaterialField& material, const Object& owner) {
    if (!material.isResolved) resolve(material, owner, "");
    renderer.setMaterial(material.resolved.material, material.resolved.texture);
}

}  // namespace game
