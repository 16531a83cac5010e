/*
 * Turns material JSON into a NamedMaterial and back. A Reader takes either a palette name or a
 * written-out object; a plain name and a "base" key both go through named(), which finds the
 * palette entry and reads it into the same output, so keys read later overwrite what the base set.
 * The list of names being resolved is copied down the recursion and is what ends a loop.
 * checkScenePalette runs the same Reader over the scene's entries just for their faults, and
 * writeMaterial flattens a result so that no "base" remains.
 */
#include "engine/render/material_desc.hpp"

#include <algorithm>

#include "engine/fields/field_traits.hpp"

namespace fb {

using json = nlohmann::json;

// Built once, on the first call, and kept for the rest of the program, so pointers into it (see
// findBuiltin) stay valid.
const std::vector<std::pair<std::string, json>>& builtinMaterials() {
    // Soft toy colours: light, a little warm, never fully saturated, so any
    // two of them sit well together on a calm backdrop.
    static const std::vector<std::pair<std::string, json>> palette = {
        {"white", {{"color", "#f7f4ef"}}},
        {"cream", {{"color", "#fff1d2"}}},
        {"pink", {{"color", "#ffc1d3"}}},
        {"rose", {{"color", "#f39bb6"}}},
        {"peach", {{"color", "#ffcfae"}}},
        {"coral", {{"color", "#ff9f8c"}}},
        {"lemon", {{"color", "#ffee9c"}}},
        {"mint", {{"color", "#b5ebcf"}}},
        {"sage", {{"color", "#c4dbb2"}}},
        {"sky", {{"color", "#b0d7ff"}}},
        {"blue", {{"color", "#8cb5ef"}}},
        {"lavender", {{"color", "#d5c7f4"}}},
        {"lilac", {{"color", "#c1a4e6"}}},
        {"grey", {{"color", "#c8cad2"}}},
        {"charcoal", {{"color", "#596070"}, {"roughness", 0.7}}},
        {"wood", {{"color", "#d8b38b"}, {"roughness", 0.75}}},
        {"metal", {{"color", "#c9cdd6"}, {"roughness", 0.22}}},
        {"glass", {{"color", "#e6f3ff"}, {"alpha", 0.35}, {"roughness", 0.1}, {"castsShadow", false}}},
        {"floor", {{"shadowCatcher", true}, {"castsShadow", false}}},
    };
    return palette;
}

namespace {

const json* findBuiltin(const std::string& name) {
    for (auto& [n, desc] : builtinMaterials())
        if (n == name) return &desc;
    return nullptr;
}

// The list for the "no material named" message. A scene entry that replaces a built-in one is
// skipped in the second loop, so its name appears once.
std::string paletteNames(const json* scenePalette) {
    std::string all;
    for (auto& [n, desc] : builtinMaterials()) all += (all.empty() ? "" : ", ") + n;
    if (scenePalette && scenePalette->is_object())
        for (auto& item : scenePalette->items())
            if (!findBuiltin(item.key())) all += ", " + item.key();
    return all;
}

// A palette entry by name: the scene's own first, then the built-in one.
const json* findEntry(const std::string& name, const json* scenePalette) {
    // A palette that is null or not an object counts as empty, and the name falls through to the
    // built-in entries.
    if (scenePalette && scenePalette->is_object()) {
        auto it = scenePalette->find(name);
        if (it != scenePalette->end()) return &*it;
    }
    return findBuiltin(name);
}

// Reads one level of a description. It holds references to the context and the lookup, so it must
// not outlive them; the chain is its own copy, so names pushed for one branch do not leak into
// another.
struct Reader {
    const json* scenePalette;
    ReadContext& ctx;
    const TextureLookup& textures;
    std::vector<std::string> chain;  // palette names being resolved, to catch a loop

    // With a scene entry "mint": {"base": "mint", "alpha": 0.5}, the first call finds the scene
    // entry and puts "mint" in the chain. The call for its base sees the name there, drops the
    // scene palette and gets the built-in colour, to which alpha 0.5 is then applied. With "a"
    // based on "b" and "b" on "a", the second "a" has no built-in entry to fall back on and fails.
    void named(const std::string& name, NamedMaterial& out) {
        // An entry already being resolved can only mean the built-in entry it
        // replaces ("mint": {"base": "mint", "alpha": 0.5}); anything else is a loop.
        const bool inChain = std::find(chain.begin(), chain.end(), name) != chain.end();
        const json* palette = inChain ? nullptr : scenePalette;
        const json* entry = findEntry(name, palette);
        if (!entry && inChain) ctx.fail("material \"" + name + "\" is built on itself");
        // fail() throws, which the dereference of entry below depends on.
        if (!entry) ctx.fail("no material named \"" + name + "\" (the palette has " + paletteNames(scenePalette) + ")");
        // Faults inside a palette entry are reported where its name was written.
        ReadContext quiet;
        quiet.file = ctx.file;
        quiet.path = ctx.path;
        // The inner reader gets the palette chosen above, so once a replaced built-in entry is
        // reached, nothing beneath it can see scene entries again.
        Reader inner{palette, quiet, textures, chain};
        inner.chain.push_back(name);
        try {
            inner.read(*entry, out);
        } catch (const LoadError& e) {
            ctx.fail("in material \"" + name + "\": " + e.fault());
        }
    }

    // Writes into `out` without clearing it first: a key that is absent keeps the value from the
    // base, or the default when there is none.
    void read(const json& desc, NamedMaterial& out) {
        if (desc.is_string()) {
            named(desc.get<std::string>(), out);
            return;
        }
        if (!desc.is_object()) ctx.fail("expected a material: a palette name or {\"color\": …, \"roughness\": …}");
        // The base has to be read before the loop, because its values would otherwise overwrite
        // keys the object sets itself.
        if (auto it = desc.find("base"); it != desc.end())
            ctx.at("base", [&] {
                if (!it->is_string()) ctx.fail("expected the name of a palette material");
                named(it->get<std::string>(), out);
            });
        Material& m = out.material;
        for (auto& item : desc.items()) {
            const std::string& key = item.key();
            const json& v = item.value();
            if (key == "base") continue;
            ctx.at(key, [&] {
                if (key == "color") {
                    FieldTraits<Color>::read(m.baseColor, v, ctx);
                } else if (key == "alpha") {
                    // Applied after the loop: keys come in sorted order, and
                    // "color" (after "alpha") would put its own alpha back.
                } else if (key == "roughness") {
                    FieldTraits<float>::read(m.roughness, v, ctx);
                    if (m.roughness < 0 || m.roughness > 1) ctx.fail("roughness runs from 0 (glossy) to 1 (matte)");
                } else if (key == "texture") {
                    std::string name;
                    FieldTraits<std::string>::read(name, v, ctx);
                    // An empty name takes away a picture inherited from the base. This comes
                    // before the lookup check, so it works even where textures cannot be used. The
                    // return leaves only the lambda; the loop goes on with the next key.
                    if (name.empty()) {
                        m.texture.reset();
                        out.texture.clear();
                        return;
                    }
                    if (!textures) ctx.fail("textures cannot be used here");
                    // Only the lookup's "not found" exception becomes a fault at this key; others
                    // pass through. The name is stored after the lookup succeeds, so name and
                    // picture stay in step.
                    try {
                        m.texture = textures(name);
                    } catch (const std::invalid_argument& e) {
                        ctx.fail(e.what());
                    }
                    out.texture = name;
                } else if (key == "transparent") {
                    FieldTraits<bool>::read(m.transparent, v, ctx);
                } else if (key == "doubleSided") {
                    FieldTraits<bool>::read(m.doubleSided, v, ctx);
                } else if (key == "castsShadow") {
                    FieldTraits<bool>::read(m.castsShadow, v, ctx);
                } else if (key == "shadowCatcher") {
                    FieldTraits<bool>::read(m.shadowCatcher, v, ctx);
                } else {
                    // Refusing unknown keys makes a misspelling such as "colour" show up at load
                    // instead of being ignored.
                    ctx.fail("unknown key \"" + key +
                             "\" in a material (it may have base, color, alpha, roughness, texture, transparent, "
                             "doubleSided, castsShadow, shadowCatcher)");
                }
            });
        }
        // Replaces only the alpha channel, so {"base": "mint", "alpha": 0.5} keeps mint's red,
        // green and blue.
        if (auto it = desc.find("alpha"); it != desc.end())
            ctx.at("alpha", [&] {
                float a = 1;
                FieldTraits<float>::read(a, *it, ctx);
                if (a < 0 || a > 1) ctx.fail("alpha runs from 0 (invisible) to 1 (solid)");
                m.baseColor.a = a;
            });
    }
};

}  // namespace

NamedMaterial readMaterial(const json& desc, const json* scenePalette, ReadContext& ctx,
                           const TextureLookup& textures) {
    NamedMaterial out;
    // The chain starts empty, so the first name looked up sees the scene's own entries.
    Reader r{scenePalette, ctx, textures, {}};
    r.read(desc, out);
    return out;
}

// There is no "alpha" key because opacity is part of the base colour. The picture goes out by
// name, and the key is left out when there is none, which reads back as no texture.
json writeMaterial(const NamedMaterial& n) {
    const Material& m = n.material;
    json j = {{"color", FieldTraits<Color>::write(m.baseColor, WriteContext{})},
              {"roughness", m.roughness},
              {"transparent", m.transparent},
              {"doubleSided", m.doubleSided},
              {"castsShadow", m.castsShadow},
              {"shadowCatcher", m.shadowCatcher}};
    if (!n.texture.empty()) j["texture"] = n.texture;
    return j;
}

void checkScenePalette(const json& palette, ReadContext& ctx, const TextureLookup& textures) {
    if (!palette.is_object()) ctx.fail("expected {\"name\": material, …}");
    for (auto& item : palette.items())
        ctx.at(item.key(), [&] {
            NamedMaterial out;
            // The entry's own name starts in the chain, as if named() had led here. So "mint"
            // based on "mint" reaches the built-in entry, while a new name based on itself is
            // refused. The material read is thrown away.
            Reader r{&palette, ctx, textures, {item.key()}};
            r.read(item.value(), out);
        });
}

}  // namespace fb
