/*
 * Turns a scene file's clip name into a pointer during loading, reporting a wrong type, a missing
 * audio module or an unknown name through ctx.fail().
 */
#include "engine/audio/clip_ref.hpp"

#include "engine/app/engine.hpp"
#include "engine/audio/audio_module.hpp"

namespace fb {

void FieldTraits<ClipRef>::read(ClipRef& v, const nlohmann::json& j, ReadContext& ctx) {
    // Reset first, so null also clears a clip set earlier.
    v = ClipRef();
    if (j.is_null()) return;
    if (!j.is_string()) ctx.fail("expected a clip name or null");
    AudioModule* audio = ctx.engine ? ctx.engine->module<AudioModule>() : nullptr;
    if (!audio) ctx.fail("sound clips cannot be named here");
    const std::string name = j.get<std::string>();
    v = audio->findClip(name);
    if (!v) ctx.fail("no sound clip named \"" + name + "\"");
}

}  // namespace fb
