// Feeds arbitrary bytes to the scene loader as a scene file. A bad file must
// end in a LoadError naming the file, never in a crash or a half-built scene
// that hooks see.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/app/engine.hpp"
#include "engine/core/error.hpp"
#include "engine/io/json_file.hpp"
#include "engine/io/scene_builder.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/scene/scene.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fb::Engine* engine = [] {
        fb::EngineOptions o;
        o.echoLog = false;
        return new fb::Engine(o, fb::Services::recording());
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const nlohmann::json doc = fb::parseJsonText(text, "fuzz.json");
        fb::SceneBuilder builder(*engine, [](const std::string& name) { return engine->loader().loadTemplate(name); });
        auto scene = builder.buildScene(doc, "fuzz.json", "fuzz", -1);
        // A scene that loads must also run.
        engine->setScene(std::move(scene));
        for (int i = 0; i < 3; ++i) engine->frame(1.0f / 60.0f);
        engine->unloadScene();
    } catch (const fb::LoadError& e) {
        if (e.file().empty()) std::abort();
    }
    return 0;
}
