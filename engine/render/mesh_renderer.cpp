/*
 * Draws one object's mesh, from its scene-file fields to the item handed to the drawing side.
 * Loading builds the mesh first and then resolves the material against the scene's palette;
 * attaching does whichever of the two is still missing before it registers the component. The mesh
 * stays shared until a weight other than 0, rewritten vertices or a call to meshInstance() needs
 * an instance, and fillDrawItem chooses between them. Weights live both in weights_ and in the
 * instance, so a change has to reach the two together, as setBlendShapeWeight does.
 */
#include "engine/render/mesh_renderer.hpp"

#include <stdexcept>

#include "engine/core/error.hpp"
#include "engine/render/material_field.hpp"
#include "engine/render/mesh_library.hpp"
#include "engine/render/procedural_mesh.hpp"
#include "engine/render/render_registry.hpp"
#include "engine/render/texture_library.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

using json = nlohmann::json;

FB_DESCRIBE(MeshRenderer) {
    d.field("generator", &MeshRenderer::generator_)
        .field("params", &MeshRenderer::params_)
        .field("material", &MeshRenderer::material_)
        .field("blend", &MeshRenderer::weights_);
}

void FieldTraits<MaterialField>::read(MaterialField& v, const json& j, ReadContext& ctx) {
    if (!j.is_string() && !j.is_object())
        ctx.fail("expected a material: a palette name or {\"color\": …, \"roughness\": …}");
    // The JSON is kept unread because resolving needs the scene's palette, which is not at hand
    // here. Clearing the flag matters for a field resolved earlier: onAttach and the colour
    // setters skip resolving while it is set.
    v.desc = j;
    v.isResolved = false;
}

json FieldTraits<MaterialField>::write(const MaterialField& v, const WriteContext&) {
    // A clone gets the material as it is now, written out, so it looks the
    // same in any scene whatever that scene's palette holds.
    return v.isResolved ? writeMaterial(v.resolved) : v.desc;
}

namespace {

// The parameter a generator's fault names ("parameter \"radius\" of …"), for the JSON path.
std::string faultyParameter(const std::string& fault) {
    const std::string lead = "parameter \"";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // For a fault beginning parameter "radius" of, the lead is 11 characters, the closing quote is
    // at 17, and the 6 characters between are the name.
    if (fault.rfind(lead, 0) != 0) return {};
    const auto end = fault.find('"', lead.size());
    return end == std::string::npos ? std::string() : fault.substr(lead.size(), end - lead.size());
}

// These outlive the renderers because meshPositions() and meshIndices() return references, which
// must refer to something even without a mesh.
const std::vector<Vec3> kNoPositions;
const std::vector<std::uint32_t> kNoIndices;

}  // namespace

// ---- life -----------------------------------------------------------------------

void MeshRenderer::onLoaded() {
    buildMesh();
    resolveMaterial();
}

// After a normal load neither test holds. A mesh set from code has cleared generator_, so the
// default generator does not replace it.
void MeshRenderer::onAttach() {
    // Made in code: nothing was loaded, so build from the fields now.
    if (!mesh_ && !generator_.empty()) buildMesh();
    if (!material_.isResolved) resolveMaterial();
    scene().system<RenderRegistry>().add(this);
    registered_ = true;
}

void MeshRenderer::onDetach() {
    // If building or resolving threw in onAttach, the renderer was not registered and there is
    // nothing to remove.
    if (!registered_) return;
    if (auto* r = scene().findSystem<RenderRegistry>()) r->remove(this);
    registered_ = false;
}

void MeshRenderer::buildMesh() {
    if (generator_.empty()) return;
    if (!params_.is_object() && !params_.is_null())
        throw LoadError::unplaced("/params", "expected the generator's parameters as {\"name\": value, …}");
    // setMesh overwrites weights_ with zeros, one per shape of the new mesh, so the weights read
    // from the file must be copied out first.
    const std::vector<float> wanted = weights_;
    try {
        setMesh(generator_, params_.is_null() ? json::object() : params_);
    } catch (const LoadError& e) {
        // An unknown generator and a bad parameter both arrive as a LoadError; looking the name up
        // again tells which field the path should point at.
        if (!findMeshGenerator(generator_)) throw LoadError::unplaced("/generator", e.fault());
        const std::string param = faultyParameter(e.fault());
        throw LoadError::unplaced(param.empty() ? "/params" : "/params/" + param, e.fault());
    }
    // By now weights_ has the mesh's shape count. Too many weights are an error, too few are not:
    // with two shapes, [100] gives 100 and 0.
    if (wanted.size() > weights_.size())
        throw LoadError::unplaced("/blend",
                                  "the mesh has " + std::to_string(weights_.size()) + " blend shape" +
                            (weights_.size() == 1 ? "" : "s") + ", not " + std::to_string(wanted.size()));
    for (std::size_t i = 0; i < wanted.size(); ++i) setBlendShapeWeight(int(i), wanted[i]);
}

void MeshRenderer::resolveMaterial() {
    // Stays null when the settings have no "materials" entry.
    const json* palette = nullptr;
    const json& settings = scene().settings();
    if (auto it = settings.find("materials"); it != settings.end()) palette = &*it;
    ReadContext ctx;
    ctx.path = "/material";
    if (material_.desc.is_null()) material_.resolved = NamedMaterial{};
    else material_.resolved = readMaterial(material_.desc, palette, ctx, findTexture);
    material_.isResolved = true;
}

// ---- mesh -------------------------------------------------------------------------

void MeshRenderer::setMesh(const std::string& generator, const json& params) {
    // Copies first: the arguments may be this renderer's own fields.
    std::string name = generator;
    // buildMesh passes generator_ itself, and the overload below clears that field, which would
    // empty the argument before it is stored again.
    json given = params;
    // A bad name or parameter throws while this argument is evaluated, so the old mesh, weights
    // and fields are still in place.
    setMesh(sharedProceduralMesh(name, given));
    generator_ = std::move(name);
    params_ = std::move(given);
}

// The instance belongs to the old mesh and goes with it. Clearing generator_ keeps the field from
// naming a mesh that is no longer shown; the other overload sets it again afterwards.
void MeshRenderer::setMesh(MeshPtr mesh) {
    mesh_ = std::move(mesh);
    generator_.clear();
    instance_.reset();
    weights_.assign(mesh_ ? mesh_->blendShapes.size() : 0, 0.0f);
}

// ---- material -----------------------------------------------------------------------

void MeshRenderer::setMaterial(const Material& m, const std::string& textureName) {
    material_.resolved = {m, textureName};
    material_.isResolved = true;
}

void MeshRenderer::setMaterial(const MaterialField& m) {
    if (m.isResolved) {
        material_ = m;
        return;
    }
    // Resolving a copy leaves the current material as it was if the description is refused.
    MaterialField resolved = m;
    resolveMaterialField(resolved, scene(), "/material");
    material_ = std::move(resolved);
}

void MeshRenderer::setColor(const Color& c) {
    // Resolve first, or a later resolve in onAttach would overwrite the new colour with the
    // described one.
    if (!material_.isResolved) resolveMaterial();
    material_.resolved.material.baseColor = c;
}

void MeshRenderer::setOpacity(float a) {
    if (!material_.isResolved) resolveMaterial();
    material_.resolved.material.baseColor.a = a;
}

// ---- blend shapes -------------------------------------------------------------------

float MeshRenderer::blendShapeWeight(int index) const {
    if (index < 0 || index >= blendShapeCount())
        throw std::out_of_range("blend shape " + std::to_string(index) + " of a mesh with " +
                                std::to_string(blendShapeCount()));
    return weights_[std::size_t(index)];
}

void MeshRenderer::setBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= blendShapeCount())
        throw std::out_of_range("blend shape " + std::to_string(index) + " of a mesh with " +
                                std::to_string(blendShapeCount()));
    // Stored before instance() is called, because a new instance takes its weights from this
    // vector. Once an instance exists, 0 must be passed on too: going from 40 to 0 would otherwise
    // leave the shape morphed.
    weights_[std::size_t(index)] = weight;
    // A renderer at rest keeps drawing the shared mesh; the first weight away
    // from 0 gives it geometry of its own.
    if (instance_ || weight != 0.0f) instance().setBlendWeight(std::size_t(index), weight);
}

int MeshRenderer::blendShapeIndex(std::string_view name) const {
    return mesh_ ? mesh_->findBlendShape(std::string(name)) : -1;
}

// ---- vertices -----------------------------------------------------------------------

MeshInstance& MeshRenderer::instance() {
    if (!mesh_) throw std::logic_error("a mesh renderer without a mesh has no vertices");
    if (!instance_) {
        instance_ = std::make_shared<MeshInstance>(mesh_);
        applyWeights();
    }
    return *instance_;
}

void MeshRenderer::applyWeights() {
    for (std::size_t i = 0; i < weights_.size(); ++i) instance_->setBlendWeight(i, weights_[i]);
}

const MeshInstance& MeshRenderer::meshInstance() { return instance(); }

// The span borrows its storage from the instance or the shared mesh, so it should not be kept
// across setMesh().
std::span<const Vec3> MeshRenderer::vertexPositions() const {
    if (instance_) return instance_->positions();
    return mesh_ ? std::span<const Vec3>(mesh_->positions) : std::span<const Vec3>();
}

void MeshRenderer::setVertexPositions(std::span<const Vec3> positions) {
    if (!mesh_) throw std::invalid_argument("a mesh renderer without a mesh has no vertices to set");
    instance().setPositions(positions);
}

void MeshRenderer::resetVertexPositions() {
    if (instance_) instance_->resetToRest();
}

// Having an instance is not enough: meshInstance() makes one without changing anything, and
// weights can return to 0. The shared mesh is then drawn again.
bool MeshRenderer::deformed() const {
    if (!instance_) return false;
    if (instance_->rewritten()) return true;
    for (float w : weights_)
        if (w != 0.0f) return true;
    return false;
}

const std::vector<Vec3>& MeshRenderer::meshPositions() const { return mesh_ ? mesh_->positions : kNoPositions; }
const std::vector<std::uint32_t>& MeshRenderer::meshIndices() const { return mesh_ ? mesh_->indices : kNoIndices; }

// ---- drawing -------------------------------------------------------------------------

void MeshRenderer::fillDrawItem(DrawItem& item) const {
    // The pointer not used is reset because the item may still hold one from an earlier fill.
    if (deformed()) {
        item.instance = instance_;
        item.mesh.reset();
    } else {
        item.mesh = mesh_;
        item.instance.reset();
    }
    item.model = transform().localToWorld();
    item.material = material();
}

void MeshRenderer::dump(json& objectEntry) const {
    if (!weights_.empty()) objectEntry["blend"] = weights_;
    objectEntry["material"] = writeMaterial(material_.resolved);
}

}  // namespace fb
