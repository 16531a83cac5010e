/*
 * Turns the JSON held in a component's material fields into ready materials: it finds the scene's
 * "materials" setting, builds the path used in fault messages and hands both to readMaterial.
 */
#include "engine/render/material_field.hpp"

#include "engine/fields/field_traits.hpp"
#include "engine/render/texture_library.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

void resolveMaterialField(MaterialField& field, const Scene& scene, const std::string& jsonPath) {
    const nlohmann::json* palette = nullptr;
    const nlohmann::json& settings = scene.settings();
    if (auto it = settings.find("materials"); it != settings.end()) palette = &*it;
    ReadContext ctx;
    ctx.path = jsonPath;
    // A field left null gets a default material and is no fault. The flag is set last, so a read
    // that throws does not mark the field resolved.
    field.resolved = field.desc.is_null() ? NamedMaterial{} : readMaterial(field.desc, palette, ctx, findTexture);
    field.isResolved = true;
}

void resolveMaterialFields(const Component& owner, std::vector<MaterialField>& fields, std::string_view name) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        resolveMaterialField(fields[i], owner.scene(), "/" + std::string(name) + "/" + std::to_string(i));
}

void resolveMaterialFields(const Component& owner, MaterialField& field, std::string_view name) {
    resolveMaterialField(field, owner.scene(), "/" + std::string(name));
}

}  // namespace fb
