#pragma once
// The "mesh" component: a procedural mesh drawn in a material, with blend
// shapes and an own copy of its vertices for toys that reshape it.
//
//   {"type": "mesh", "generator": "sphere", "params": {"radius": 0.4, "segments": 24},
//    "material": "mint", "blend": [100]}
//
// "generator" and "params" name the mesh (procedural_mesh.hpp lists them and
// checks the parameters at load); every renderer asking for the same mesh
// shares one MeshData. "material" is a palette name or a material written out
// (material_desc.hpp). "blend" gives the starting weight of each blend shape
// in the mesh's shape order (0 rest, 100 fully morphed; missing ones start at
// 0). The component's "enabled" flag shows or hides the mesh.
//
// Geometry: while every weight is 0 and nobody has rewritten the vertices, the
// shared mesh is drawn as it is (alike renderers then go out in one draw).
// A weight or setVertexPositions() gives the renderer its own MeshInstance,
// which morphs or takes the new positions and recomputes the normals; the
// a deforming toy rewrites its vertices every frame this way.
//
// Dump: "blend": [weights] (meshes with blend shapes) and "material": {…}.
// Fade tweens (TweenManager::fade) fade the material's alpha.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/fields/class_info.hpp"
#include "engine/render/material_desc.hpp"
#include "engine/render/render_list.hpp"
#include "engine/scene/blend_shapes.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/mesh_source.hpp"
#include "engine/tween/tween.hpp"

namespace fb {

// The scene-file "material" field: the description as written until the
// component resolves it against the palette, the resolved material after.
struct MaterialField {
    nlohmann::json desc;  // null: the default material
    NamedMaterial resolved;
    bool isResolved = false;
};

template <>
struct FieldTraits<MaterialField> {
    static void read(MaterialField& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const MaterialField& v, const WriteContext&);
};

class MeshRenderer : public Component, public BlendShapes, public MeshSource, public Fadeable {
    FB_COMPONENT(MeshRenderer, "mesh")
public:
    // ---- the mesh --------------------------------------------------------------
    // Builds (or finds) the named mesh now; throws LoadError for a bad
    // generator or parameter. Weights start at 0 and rewritten vertices go.
    void setMesh(const std::string& generator, const nlohmann::json& params = nlohmann::json::object());
    // A mesh made in code (tests, tools); clones of the object do not carry it.
    void setMesh(MeshPtr mesh);
    const MeshPtr& mesh() const { return mesh_; }
    const std::string& generator() const { return generator_; }

    // ---- material ------------------------------------------------------------
    const Material& material() const { return material_.resolved.material; }
    void setMaterial(const Material& m, const std::string& textureName = "");
    // A material a behaviour holds in a field (material_field.hpp); one not yet
    // resolved is read against this renderer's scene palette.
    void setMaterial(const MaterialField& m);
    // The base colour (sRGB, alpha included): colour cycles, fades, highlights.
    void setColor(const Color& c);
    Color color() const { return material().baseColor; }
    // Fade tweens move the colour's alpha; below 1 the mesh draws see-through.
    float opacity() const override { return material().baseColor.a; }
    void setOpacity(float a) override;

    // ---- blend shapes ----------------------------------------------------------
    int blendShapeCount() const override { return static_cast<int>(weights_.size()); }
    // Index out of range: std::out_of_range.
    float blendShapeWeight(int index) const override;
    void setBlendShapeWeight(int index, float weight) override;
    // -1 when the mesh has no shape of that name.
    int blendShapeIndex(std::string_view name) const;

    // ---- vertices --------------------------------------------------------------
    // The positions drawn now, in the object's local space (the rest mesh
    // morphed by the weights, or what was last written).
    std::span<const Vec3> vertexPositions() const;
    // One position per vertex (other counts: std::invalid_argument). They win
    // over the blend weights until resetVertexPositions().
    void setVertexPositions(std::span<const Vec3> positions);
    void resetVertexPositions();
    // The renderer's own copy of its mesh, made on first use.
    const MeshInstance& meshInstance();
    // True while the drawn geometry differs from the shared rest mesh.
    bool deformed() const;

    // MeshSource: the rest mesh.
    const std::vector<Vec3>& meshPositions() const override;
    const std::vector<std::uint32_t>& meshIndices() const override;

    // ---- drawing ---------------------------------------------------------------
    // Whether there is anything to draw.
    bool drawable() const { return mesh_ != nullptr; }
    // Fills the item with this renderer's geometry, placement and material.
    void fillDrawItem(DrawItem& item) const;

    void dump(nlohmann::json& objectEntry) const override;

protected:
    void onLoaded() override;
    void onAttach() override;
    void onDetach() override;

private:
    void buildMesh();
    void resolveMaterial();
    MeshInstance& instance();
    void applyWeights();

    // Scene-file fields.
    std::string generator_ = "rounded_box";
    nlohmann::json params_ = nlohmann::json::object();
    MaterialField material_;
    std::vector<float> weights_;  // the "blend" field; the current weights after loading

    MeshPtr mesh_;
    std::shared_ptr<MeshInstance> instance_;
    bool registered_ = false;
};

}  // namespace fb
