/*
 * Turns the JSON settings of a scene into its backdrop and ambient light. The same two readers
 * serve twice: at load as registered checks whose results are dropped, and later in sceneLookFrom,
 * which keeps what they return. The scene's materials are only checked here and are no part of
 * SceneLook.
 */
#include "engine/render/scene_look.hpp"

#include "engine/fields/field_traits.hpp"
#include "engine/io/scene_builder.hpp"
#include "engine/render/material_desc.hpp"
#include "engine/render/texture_library.hpp"

namespace fb {

using json = nlohmann::json;

Backdrop readBackdrop(const json& j, ReadContext& ctx) {
    Backdrop b;
    if (!j.is_object()) {
        if (!j.is_string() && !j.is_array())
            ctx.fail("expected a colour, or a gradient {\"top\": colour, \"bottom\": colour}");
        FieldTraits<Color>::read(b.top, j, ctx);
        // One colour fills both ends, which makes the gradient flat.
        b.bottom = b.top;
        return b;
    }
    for (auto& item : j.items()) {
        const std::string& key = item.key();
        ctx.at(key, [&] {
            if (key == "top") FieldTraits<Color>::read(b.top, item.value(), ctx);
            else if (key == "bottom") FieldTraits<Color>::read(b.bottom, item.value(), ctx);
            else ctx.fail("unknown key \"" + key + "\" in the backdrop (it has top and bottom)");
        });
    }
    // Without this check a lone "top" would be paired with the default colour of the other end.
    if (!j.contains("top") || !j.contains("bottom")) ctx.fail("a gradient backdrop needs both \"top\" and \"bottom\"");
    return b;
}

AmbientLight readAmbient(const json& j, ReadContext& ctx) {
    AmbientLight a;
    if (!j.is_object()) ctx.fail("expected {\"sky\": colour, \"ground\": colour, \"intensity\": number}");
    // Keys that are left out keep AmbientLight's defaults, so {"intensity": 0.3} changes the
    // strength and neither colour.
    for (auto& item : j.items()) {
        const std::string& key = item.key();
        ctx.at(key, [&] {
            if (key == "sky") FieldTraits<Color>::read(a.sky, item.value(), ctx);
            else if (key == "ground") FieldTraits<Color>::read(a.ground, item.value(), ctx);
            else if (key == "intensity") {
                FieldTraits<float>::read(a.intensity, item.value(), ctx);
                if (a.intensity < 0) ctx.fail("must not be negative");
            } else ctx.fail("unknown key \"" + key + "\" in the ambient light (it has sky, ground and intensity)");
        });
    }
    return a;
}

// Reads the values afresh on every call, and fillRenderList calls it for each list it fills, so a
// costly reader would be paid for again and again.
SceneLook sceneLookFrom(const json& settings) {
    SceneLook look;
    ReadContext ctx;
    if (auto it = settings.find("backdrop"); it != settings.end()) look.backdrop = readBackdrop(*it, ctx);
    if (auto it = settings.find("ambient"); it != settings.end()) look.ambient = readAmbient(*it, ctx);
    return look;
}

namespace {
// The initialiser runs during static initialisation, which is what puts the three checks in place
// without an explicit call.
const bool kRegistered = [] {
    registerSceneSetting("backdrop", [](const json& j, ReadContext& ctx) { readBackdrop(j, ctx); });
    registerSceneSetting("ambient", [](const json& j, ReadContext& ctx) { readAmbient(j, ctx); });
    registerSceneSetting("materials",
                         [](const json& j, ReadContext& ctx) { checkScenePalette(j, ctx, findTexture); });
    return true;
}();
}  // namespace

}  // namespace fb
