#pragma once
// The scene-wide look, from top-level keys of the scene file:
//
//   "backdrop": "#eef3ff"                               one colour behind everything
//   "backdrop": {"top": "#f4efff", "bottom": "#cfdcf5"}  a vertical gradient
//   "ambient":  {"sky": "#dfe8ff", "ground": "#a89c94", "intensity": 0.5}
//   "materials": {"board": {"base": "sky", "roughness": 0.6}, …}   the scene's palette (material_desc.hpp)
//
// Every key is optional; a scene without them gets a calm pale-blue gradient
// and a soft daylight ambient. The keys are checked when the scene loads.
#include <nlohmann/json.hpp>

#include "engine/render/render_list.hpp"

namespace fb {

class ReadContext;

Backdrop readBackdrop(const nlohmann::json& j, ReadContext& ctx);
AmbientLight readAmbient(const nlohmann::json& j, ReadContext& ctx);

struct SceneLook {
    Backdrop backdrop;
    AmbientLight ambient;
};

// The look of a scene from its settings (already checked at load), defaults
// where a key is absent.
SceneLook sceneLookFrom(const nlohmann::json& settings);

}  // namespace fb
