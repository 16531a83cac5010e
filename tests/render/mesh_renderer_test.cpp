/*
 * Loads small JSON scenes and checks what mesh components make of them, down to the RenderList
 * that would be drawn. Most tests build a document with sceneOf() or by hand, load it through the
 * harness, change components at run time and then look at a new list from listOf(). A renderer
 * keeps a shared rest mesh; the list carries that mesh while nothing deforms it and an instance of
 * its own once weights or rewritten vertices do. Tests let frames pass where an animator, tween,
 * particle burst or destruction has to take effect first.
 */
#include "engine/render/mesh_renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/io/scene_builder.hpp"
#include "engine/particles/particle_emitter.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_library.hpp"
#include "engine/render/scene_render_list.hpp"
#include "engine/tween/tween.hpp"
#include "tests/support/harness.hpp"

namespace fb {
namespace {

using json = nlohmann::json;
using test::Harness;

// A scene whose objects each carry one mesh component, plus the top-level keys given.
json sceneOf(const std::vector<json>& meshes, json top = json::object()) {
    // The objects are named M0, M1 and so on in the order given, so the number in a name is also
    // the index in an error path such as /objects/0. An "objects" key already in the top-level
    // part is replaced.
    json objects = json::array();
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        // A copy, so that the type can be added; the cases then spell out only the keys they are
        // about.
        json m = meshes[i];
        m["type"] = "mesh";
        objects.push_back({{"name", "M" + std::to_string(i)}, {"components", {m}}});
    }
    top["objects"] = objects;
    return top;
}

std::unique_ptr<Harness> load(const json& doc) { return Harness::json(doc.dump()); }

// Starts from an empty list each time, so nothing from an earlier call can hide a missing entry.
RenderList listOf(Harness& h) {
    RenderList list;
    fillRenderList(h.scene(), {1080, 1920}, list);
    return list;
}

float highest(std::span<const Vec3> positions) {
    float y = -1e9f;
    // The starting value lies far below any vertex used here; an empty span would return it
    // unchanged.
    for (const Vec3& p : positions) y = std::max(y, p.y);
    return y;
}

struct BadCase {
    const char* what;
    json doc;
    const char* path;   // JSON path the error must name
    const char* fault;  // a piece of the fault's text
};

TEST(MeshRenderer, SceneFileFaultsNameTheirPath) {
    // Faults in a mesh component are reported under that component, but faults in the palette,
    // backdrop or ambient light under their top-level key. In the palette loop "a" builds on "b"
    // and "b" on "a", and the error must name a link of the loop instead of recursing without end.
    const std::vector<BadCase> cases = {
        {"unknown generator", sceneOf({{{"generator", "teapot"}}}), "/objects/0/components/0/generator", "teapot"},
        {"parameter out of range", sceneOf({{{"generator", "sphere"}, {"params", {{"radius", -1}}}}}),
         "/objects/0/components/0/params/radius", "radius"},
        {"parameter the generator lacks", sceneOf({{{"generator", "torus"}, {"params", {{"size", 2}}}}}),
         "/objects/0/components/0/params/size", "size"},
        {"more weights than shapes", sceneOf({{{"generator", "bubble"}, {"blend", {10, 20}}}}),
         "/objects/0/components/0/blend", "1 blend shape"},
        {"unknown palette name", sceneOf({{{"material", "plaid"}}}), "/objects/0/components/0/material", "plaid"},
        {"unknown material key", sceneOf({{{"material", {{"shiny", true}}}}}),
         "/objects/0/components/0/material/shiny", "shiny"},
        {"roughness out of range", sceneOf({{{"material", {{"roughness", 2}}}}}),
         "/objects/0/components/0/material/roughness", "roughness"},
        {"palette entry at fault", sceneOf({}, {{"materials", {{"soap", {{"color", "pink"}}}}}}),
         "/materials/soap/color", "colour"},
        {"palette loop", sceneOf({}, {{"materials", {{"a", {{"base", "b"}}}, {"b", {{"base", "a"}}}}}}),
         "/materials/a/base", "built on itself"},
        {"missing texture", sceneOf({{{"material", {{"texture", "no_such_picture"}}}}}),
         "/objects/0/components/0/material/texture", "no_such_picture"},
        {"half a gradient", sceneOf({}, {{"backdrop", {{"top", "#ffffff"}}}}), "/backdrop", "bottom"},
        {"ambient key", sceneOf({}, {{"ambient", {{"sun", 1}}}}), "/ambient/sun", "sun"},
    };
    for (const BadCase& c : cases) {
        try {
            load(c.doc);
            // Reached when a faulty scene loads without an error; this records the failure and the
            // loop goes on to the other cases.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.jsonPath(), c.path) << c.what << ": " << e.what();
            // The path has to match exactly, but of the message only a piece is required, so its
            // wording may change around that piece.
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(MeshRenderer, AlikeMeshesAreBuiltOnceAndShared) {
    const json sphere = {{"generator", "sphere"}, {"params", {{"radius", 0.31}}}};
    json sameAtDefaults = sphere;
    // Writing out a default must not make a different mesh: parameters have to be compared after
    // the defaults are filled in.
    sameAtDefaults["params"]["segments"] = 32;  // the default, written out
    json other = sphere;
    other["params"]["radius"] = 0.32;
    // The counter runs on across loads, so only the difference counts: three components but two
    // distinct shapes make 2.
    const auto before = proceduralMeshBuilds();
    auto h = load(sceneOf({sphere, sameAtDefaults, other}));
    EXPECT_EQ(proceduralMeshBuilds() - before, 2u);
    const auto& a = h->component<MeshRenderer>("M0");
    // Compares pointers, so two equal but separately built meshes would fail.
    EXPECT_EQ(a.mesh(), h->component<MeshRenderer>("M1").mesh());
    EXPECT_NE(a.mesh(), h->component<MeshRenderer>("M2").mesh());
}

TEST(MeshRenderer, BlendWeightsReachTheDrawnGeometry) {
    auto h = load(sceneOf({{{"generator", "bubble"}}, {{"generator", "bubble"}, {"blend", {100}}}}));
    h->frames(1);
    auto& rest = h->component<MeshRenderer>("M0");
    auto& popped = h->component<MeshRenderer>("M1");
    ASSERT_EQ(rest.blendShapeCount(), 1);
    EXPECT_EQ(rest.blendShapeIndex("popped"), 0);

    RenderList list = listOf(*h);
    ASSERT_EQ(list.items.size(), 2u);
    // At rest the shared mesh goes out as it is; the popped one has its own.
    EXPECT_EQ(list.items[0].mesh, rest.mesh());
    EXPECT_EQ(list.items[0].instance, nullptr);
    ASSERT_NE(list.items[1].instance, nullptr);
    // The rest mesh's top serves as the measure for the popped and the half-popped dome.
    const float dome = highest(rest.mesh()->positions);
    EXPECT_LT(highest(list.items[1].instance->positions()), dome - 0.1f) << "the dome went through";

    // Weights set at run time show in the next list, and back at 0 the shared mesh returns.
    rest.setBlendShapeWeight(0, 50);
    popped.setBlendShapeWeight(0, 0);
    list = listOf(*h);
    ASSERT_NE(list.items[0].instance, nullptr);
    // At weight 50 the dome must be lower than at rest, yet not as far down as a full pop could
    // take it.
    const float half = highest(list.items[0].instance->positions());
    EXPECT_LT(half, dome - 0.05f);
    EXPECT_GT(half, highest(rest.mesh()->positions) - 0.3f);
    EXPECT_EQ(list.items[1].instance, nullptr);
    EXPECT_EQ(list.items[1].mesh, popped.mesh());
    // The bubble has a single shape, so 0 is the one valid index.
    EXPECT_THROW(rest.setBlendShapeWeight(1, 10), std::out_of_range);

    // The dump shows the weights.
    const json d = h->dump();
    EXPECT_EQ(d["objects"][0]["blend"], json::array({50.0}));
    EXPECT_EQ(d["objects"][1]["blend"], json::array({0.0}));
}

TEST(MeshRenderer, AnAnimatorPressesAButton) {
    const json doc = {
        {"objects",
         {{{"name", "Key"},
           {"components",
            {{{"type", "mesh"}, {"generator", "button"}},
             {{"type", "animator"},
              {"clips", {{"press", {{"tracks", {{{"blend", {{0, 0}, {0.1, 100}}}}}}}}}},
              {"states", {{"down", {{"clip", "press"}}}}},
              {"entry", "down"}}}}}}}};
    auto h = load(doc);
    // The ten frames have to outlast the clip's 0.1 seconds; after its last key the weight stays
    // at 100.
    h->frames(10);
    auto& key = h->component<MeshRenderer>("Key");
    EXPECT_FLOAT_EQ(key.blendShapeWeight(0), 100.0f);
    const RenderList list = listOf(*h);
    // The animator sets the weight on the component, and the list must follow without any further
    // call.
    ASSERT_NE(list.items[0].instance, nullptr);
    EXPECT_LT(highest(list.items[0].instance->positions()), highest(key.mesh()->positions) - 0.1f)
        << "the cap went down by its travel";
}

TEST(MeshRenderer, RewrittenVerticesAreDrawnWithFreshNormalsWhileTheRestMeshStays) {
    auto h = load(sceneOf({{{"generator", "plane"}, {"params", {{"subdivisions", 2}}}}}));
    auto& r = h->component<MeshRenderer>("M0");
    // The copy is kept to show at the end that rewriting the vertices left the loaded mesh as it
    // was.
    const std::vector<Vec3> rest(r.meshPositions().begin(), r.meshPositions().end());
    // Tilt the plane: y = x.
    std::vector<Vec3> tilted = rest;
    for (Vec3& p : tilted) p.y = p.x;
    r.setVertexPositions(tilted);

    EXPECT_TRUE(r.deformed());
    const RenderList list = listOf(*h);
    ASSERT_NE(list.items[0].instance, nullptr);
    const auto drawn = list.items[0].instance->positions();
    ASSERT_EQ(drawn.size(), tilted.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i], tilted[i]);
    const Vec3 n = list.items[0].instance->normals()[0];
    // The upward normal of the plane y = x is (-1, 1, 0) / √2, about (-0.71, 0.71, 0). The flat
    // plane's old normal would still read (0, 1, 0).
    EXPECT_NEAR(n.x, -std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(n.y, std::sqrt(0.5f), 1e-4f);
    // Colliders read the mesh as loaded.
    EXPECT_EQ(r.meshPositions(), rest);
    EXPECT_EQ(r.vertexPositions()[1], tilted[1]);
    // Three positions do not match the mesh's vertex count, and a partial rewrite is refused.
    EXPECT_THROW(r.setVertexPositions(std::span(tilted).first(3)), std::invalid_argument);

    r.resetVertexPositions();
    EXPECT_FALSE(r.deformed());
    // After the reset the item goes back to the shared mesh and carries no instance.
    EXPECT_EQ(listOf(*h).items[0].instance, nullptr);
}

TEST(MeshRenderer, AMeshColliderTakesTheRestMeshNotTheDrawnOne) {
    auto h = load({{"objects",
                    {{{"name", "Slime"},
                      {"components",
                       {{{"type", "mesh"}, {"generator", "sphere"}, {"params", {{"radius", 0.5}}}},
                        {{"type", "mesh_collider"}}}}}}}});
    h->frames(1);
    // Shot from z = 5 towards the origin, the ray meets the front of a sphere of radius 0.5 at z =
    // 0.5.
    const Ray ray{{0, 0, 5}, {0, 0, -1}};
    auto hit = Physics::raycast(h->scene(), ray);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.z, 0.5f, 0.01f);
    // The slime's dent changes what is drawn; the collider keeps its shape.
    auto& r = h->component<MeshRenderer>("Slime");
    std::vector<Vec3> swollen(r.meshPositions().begin(), r.meshPositions().end());
    // Doubling the drawn sphere brings its front to z = 1, so a collider that followed it would be
    // hit there and not at 0.5.
    for (Vec3& p : swollen) p *= 2.0f;
    r.setVertexPositions(swollen);
    // Gives the physics a frame in which it could pick up the new vertices, so that the unchanged
    // hit means something.
    h->frames(1);
    hit = Physics::raycast(h->scene(), ray);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.z, 0.5f, 0.01f);
}

TEST(MeshRenderer, AnAlphaBesideAColourMakesItSeeThrough) {
    // "alpha" sorts before "color" in a JSON object; the colour must not undo it.
    const json doc = sceneOf({{{"material", {{"color", "#d9d4ff"}, {"alpha", 0.16}}}}, {{"material", "glass"}}});
    auto h = load(doc);
    EXPECT_FLOAT_EQ(h->component<MeshRenderer>("M0").material().baseColor.a, 0.16f);
    // This scene sets no alpha for "glass"; the 0.35 comes with the palette entry.
    EXPECT_FLOAT_EQ(h->component<MeshRenderer>("M1").material().baseColor.a, 0.35f);
}

TEST(MeshRenderer, MaterialsComeFromThePaletteAndChangeAtRunTime) {
    const json doc = sceneOf({{{"material", "mint"}},
                              {{"material", {{"base", "soap"}, {"alpha", 0.5}}}},
                              {{"material", {{"color", "#ff0000"}, {"roughness", 0.2}, {"castsShadow", false}}}},
                              {{"material", "mint"}}},
                             {{"materials",
                               {{"soap", {{"base", "lemon"}, {"roughness", 0.9}}},
                                // A scene entry may replace a built-in one and build on it.
                                {"mint", {{"base", "mint"}, {"doubleSided", true}}}}}});
    auto h = load(doc);
    // A reference into the component, not a copy, so later reads through it show the material's
    // current state.
    const Material& mint = h->component<MeshRenderer>("M0").material();
    EXPECT_TRUE(mint.doubleSided);
    // The green comes from the built-in "mint": the scene's entry of the same name builds on it
    // instead of on itself, which would be a loop.
    EXPECT_NEAR(mint.baseColor.g, 0xeb / 255.0f, 1e-6f);
    const Material& soap = h->component<MeshRenderer>("M1").material();
    EXPECT_FLOAT_EQ(soap.roughness, 0.9f);
    EXPECT_FLOAT_EQ(soap.baseColor.a, 0.5f);
    // The blue of "lemon" arrives through two steps, from "lemon" to "soap" to the inline
    // material, each changing only what it names.
    EXPECT_NEAR(soap.baseColor.b, 0x9c / 255.0f, 1e-6f);
    const Material& red = h->component<MeshRenderer>("M2").material();
    EXPECT_EQ(red.baseColor, (Color{1, 0, 0, 1}));
    EXPECT_FALSE(red.castsShadow);

    // A colour cycle changes one renderer, not the others of the same palette entry.
    auto& cycled = h->component<MeshRenderer>("M3");
    cycled.setColor({0.2f, 0.4f, 0.6f, 1});
    const RenderList list = listOf(*h);
    EXPECT_EQ(list.items[3].material.baseColor, (Color{0.2f, 0.4f, 0.6f, 1}));
    // M0 uses the same palette entry as M3, so this would fail if renderers shared one material
    // object.
    EXPECT_EQ(list.items[0].material.baseColor, mint.baseColor);
    const json d = h->dump();
    EXPECT_NEAR(d["objects"][3]["material"]["color"][2].get<float>(), 0.6f, 1e-6f);
    EXPECT_EQ(d["objects"][2]["material"]["castsShadow"], false);

    // A fade tween takes the colour's alpha down.
    h->engine().tweens().fade(h->object("M2"), 0.2f, 0.1f);
    // Twelve frames have to outlast the fade's 0.1 seconds, so that the alpha has settled at its
    // target of 0.2.
    h->frames(12);
    // Read through the reference taken before the tween, which shows that the fade wrote into the
    // component's own material.
    EXPECT_FLOAT_EQ(red.baseColor.a, 0.2f);
    EXPECT_FLOAT_EQ(listOf(*h).items[2].material.baseColor.a, 0.2f);
}

TEST(MeshRenderer, OnlyLiveRenderersAndParticlesAreListed) {
    const json doc = {
        {"objects",
         {{{"name", "Shown"}, {"position", {1, 2, 3}}, {"components", {{{"type", "mesh"}}}}},
          {{"name", "Hidden"}, {"components", {{{"type", "mesh"}, {"enabled", false}}}}},
          {{"name", "Parent"},
           {"active", false},
           {"children", {{{"name", "Child"}, {"components", {{{"type", "mesh"}}}}}}}},
          {{"name", "Fx"},
           {"position", {0, 1, 0}},
           {"components",
            {{{"type", "particles"}, {"rate", 0}, {"bursts", {{{"t", 0}, {"count", 12}}}}, {"speed", 0},
              {"size", 0.25}, {"colour", "#ff8000"}}}}}}}};
    auto h = load(doc);
    // Lets the burst at time 0 go off; with a rate of 0 it is the sole source of the 12 particles.
    h->frames(2);
    RenderList list = listOf(*h);
    // Of the three meshes one remains: "Hidden" is disabled itself, and "Child" is off because its
    // parent is inactive.
    ASSERT_EQ(list.items.size(), 1u);
    // Column 3 of the model matrix holds the translation, which is the object's position in the
    // world.
    EXPECT_EQ(Vec3(list.items[0].model[3]), Vec3(1, 2, 3));
    auto& fx = h->component<ParticleEmitter>("Fx");
    ASSERT_EQ(fx.particleCount(), 12);
    ASSERT_EQ(list.billboards.size(), 12u);
    EXPECT_EQ(list.billboards[0].position, fx.worldPosition(fx.particles()[0]));
    EXPECT_FLOAT_EQ(list.billboards[0].size, 0.25f);
    EXPECT_NEAR(list.billboards[0].color.g, 0x80 / 255.0f, 1e-6f);

    // Showing the parent brings its child in; a destroyed object leaves.
    h->object("Parent").setActive(true);
    h->scene().destroy(&h->object("Shown"));
    // The frame lets the destruction and the activation take effect before the next list is
    // filled.
    h->frames(1);
    list = listOf(*h);
    ASSERT_EQ(list.items.size(), 1u);
    // Neither "Child" nor its parent sets a position, so an item at the origin must be the child
    // and not "Shown", which stood at (1, 2, 3).
    EXPECT_EQ(Vec3(list.items[0].model[3]), Vec3(0));
    // No frame passes here: whether an emitter is enabled is looked at when the list is filled.
    fx.setEnabled(false);
    EXPECT_TRUE(listOf(*h).billboards.empty());
}

TEST(MeshRenderer, TheSceneSetsCameraLightBackdropAndAmbient) {
    const json doc = {
        {"backdrop", "#204060"},
        {"ambient", {{"sky", "#ffffff"}, {"intensity", 0.25}}},
        {"objects",
         {{{"name", "Cam"}, {"tag", "MainCamera"}, {"position", {0, 0, 5}}, {"components", {{{"type", "camera"}}}}},
          {{"name", "Sun"}, {"rotation", {-90, 0, 0}},
           {"components", {{{"type", "light"}, {"intensity", 0.7}, {"shadows", false}}}}}}}};
    auto h = load(doc);
    RenderList list = listOf(*h);
    // A single colour fills both ends of the gradient, whereas an object has to give both top and
    // bottom.
    EXPECT_EQ(list.backdrop.top, list.backdrop.bottom);
    EXPECT_NEAR(list.backdrop.top.g, 0x40 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(list.ambient.intensity, 0.25f);
    EXPECT_NEAR(list.light.direction.y, -1.0f, 1e-5f) << "a light turned -90 about x shines straight down";
    EXPECT_FLOAT_EQ(list.light.intensity, 0.7f);
    EXPECT_FALSE(list.light.shadows);
    EXPECT_NEAR(list.camera.position().z, 5.0f, 1e-5f);

    // Without a live light the default key light comes from above.
    h->object("Sun").setActive(false);
    list = listOf(*h);
    EXPECT_LT(list.light.direction.y, 0.0f);
    // Shadows were off on the scene's own light, so this also shows that none of its settings
    // linger in the default one.
    EXPECT_TRUE(list.light.shadows);
}

TEST(MeshRenderer, AClonedObjectLooksTheSame) {
    auto h = load(sceneOf({{{"generator", "button"}, {"material", "lilac"}, {"blend", {40}}}}));
    auto& original = h->component<MeshRenderer>("M0");
    // Colour and weight now differ from the scene file, so a clone made from the file's values
    // would show a weight of 40 instead of 75.
    original.setColor({0.9f, 0.1f, 0.1f, 1});
    original.setBlendShapeWeight(0, 75);
    SceneBuilder builder(h->engine(), nullptr);
    Object* copy = builder.clone(h->scene(), h->object("M0"), {});
    auto* c = copy->get<MeshRenderer>();
    ASSERT_NE(c, nullptr);
    // The clone shares the rest mesh by pointer; only its material and weights are its own.
    EXPECT_EQ(c->mesh(), original.mesh());
    EXPECT_EQ(c->color(), (Color{0.9f, 0.1f, 0.1f, 1}));
    EXPECT_FLOAT_EQ(c->blendShapeWeight(0), 75.0f);
    EXPECT_TRUE(c->deformed());
    EXPECT_EQ(listOf(*h).items.size(), 2u);
}

}  // namespace
}  // namespace fb
