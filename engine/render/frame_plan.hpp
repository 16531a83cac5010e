#pragma once
// The CPU half of drawing a frame: which items are opaque and which see-through
// (those sorted back to front), which cast shadows, where the key light's
// shadow frame sits, and every draw's matrices and linear colours. It needs
// no GL: geometry comes from a lookup the renderer backs with its GPU cache
// and tests back with plain bounds.
#include <cstdint>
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

// Draws that differ only in placement, colour and roughness go out together
// as one instanced draw: one batch.
struct DrawBatch {
    const GpuGeometry* geometry = nullptr;
    const Material* material = nullptr;  // texture, sidedness, shadow catching: shared by the batch
    std::uint32_t firstInstance = 0;     // into FramePlan::instanceData, in instances
    std::uint32_t count = 0;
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

    // What the shaders read per instance, as RGBA float texels: the model
    // matrix's four columns, the normal matrix's three, the linear colour,
    // then (roughness, 0, 0, 0).
    static constexpr int kInstanceTexels = 9;
    static constexpr int kInstanceRowTexels = 1024;  // width of the texture they travel in

    void build(const RenderList& list, const GeometryLookup& lookup, int shadowMapSize);

    std::vector<PlannedDraw> opaque;       // grouped by what they share
    std::vector<PlannedDraw> transparent;  // farthest first
    std::vector<DrawBatch> opaqueBatches;
    std::vector<DrawBatch> transparentBatches;  // one draw each, in order
    std::vector<Vec4> instanceData;             // opaque instances, then see-through ones
    int casterCount = 0;
    ShadowFrame shadow;
};

}  // namespace fb
