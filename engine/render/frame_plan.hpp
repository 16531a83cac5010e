#pragma once
// The CPU half of drawing a frame: which items are opaque and which see-through
// (those sorted back to front), which cast shadows, where the key light's
// shadow frame sits, and every draw's matrices and linear colours. It needs
// no GL: geometry comes from a lookup the renderer backs with its GPU cache
// and tests back with plain bounds.
#include <functional>
#include <vector>

#include "engine/render/gpu_cache.hpp"
#include "engine/render/render_list.hpp"

namespace fb {

struct PlannedDraw {
    const GpuGeometry* geometry = nullptr;
    const DrawItem* item = nullptr;
    Mat4 model{1};
    glm::mat3 normalMatrix{1};
    Vec4 color{1};  // linear RGB, straight alpha
    float depth = 0;  // along the view direction, for sorting see-through items
    bool castsShadow = false;
};

struct ShadowFrame {
    bool active = false;
    Mat4 lightViewProjection{1};
    Mat4 shadowMatrix{1};  // world to shadow map coordinates in [0, 1]
    float texelWorld = 0;  // one shadow map texel in world units
    float coverage = 1;    // width of the shadow frame in world units
};

class FramePlan {
public:
    using GeometryLookup = std::function<const GpuGeometry*(const DrawItem&)>;

    void build(const RenderList& list, const GeometryLookup& lookup, int shadowMapSize);

    std::vector<PlannedDraw> opaque;
    std::vector<PlannedDraw> transparent;  // farthest first
    std::vector<const PlannedDraw*> casters;
    ShadowFrame shadow;
};

}  // namespace fb
