#include "engine/render/frame_plan.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/color_space.hpp"

namespace fb {

namespace {

ShadowFrame fitShadowFrame(const KeyLight& light, const Bounds& casters, int shadowMapSize) {
    ShadowFrame s;
    s.active = true;
    // A sphere around the casters, its radius rounded up to a quarter octave
    // so the frame does not breathe with every small motion.
    float radius = std::max(glm::length(casters.size()) * 0.5f, 0.01f);
    radius = std::exp2(std::ceil(std::log2(radius) * 4.0f) / 4.0f);
    Vec3 dir = light.direction;
    dir = glm::dot(dir, dir) > 1e-12f ? glm::normalize(dir) : Vec3(0, -1, 0);
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    const Mat4 lightView = glm::lookAt(Vec3(0), dir, up);

    // The frame moves in whole texels so shadow edges do not crawl as toys move.
    s.texelWorld = 2.0f * radius / float(shadowMapSize);
    Vec3 c = Vec3(lightView * Vec4(casters.center(), 1.0f));
    c.x = std::round(c.x / s.texelWorld) * s.texelWorld;
    c.y = std::round(c.y / s.texelWorld) * s.texelWorld;
    const float distance = -c.z;
    // Receivers may lie well beyond the casters (a floor far below).
    const Mat4 projection = glm::orthoRH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                            distance - radius * 1.5f, distance + radius * 6.0f);
    s.lightViewProjection = projection * lightView;
    const Mat4 toTexture = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    s.shadowMatrix = toTexture * s.lightViewProjection;
    s.coverage = 2.0f * radius;
    return s;
}

}  // namespace

namespace {

void appendInstance(std::vector<Vec4>& out, const PlannedDraw& d) {
    for (int c = 0; c < 4; ++c) out.push_back(d.model[c]);
    for (int c = 0; c < 3; ++c) out.emplace_back(d.normalMatrix[c], 0.0f);
    out.push_back(d.color);
    out.emplace_back(d.item->material.roughness, 0.0f, 0.0f, 0.0f);
}

// Opaque draws that can share one instanced draw.
bool sameBatch(const PlannedDraw& a, const PlannedDraw& b) {
    const Material &ma = a.item->material, &mb = b.item->material;
    return a.geometry == b.geometry && ma.texture == mb.texture && ma.doubleSided == mb.doubleSided &&
           a.castsShadow == b.castsShadow;
}

}  // namespace

void FramePlan::build(const RenderList& list, const GeometryLookup& lookup, int shadowMapSize) {
    opaque.clear();
    transparent.clear();
    opaqueBatches.clear();
    transparentBatches.clear();
    instanceData.clear();
    casterCount = 0;
    shadow = {};
    const Mat4& view = list.camera.view;
    Bounds casterBounds;
    bool anyCaster = false;

    for (const DrawItem& item : list.items) {
        const GpuGeometry* geo = lookup(item);
        if (!geo || geo->indexCount == 0) continue;
        const Material& mat = item.material;
        PlannedDraw d;
        d.geometry = geo;
        d.item = &item;
        d.model = item.model;
        d.normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        d.color = linearRgba(mat.baseColor);

        // World bounds: the box's centre moved, its half size spread by the
        // absolute rotation-and-scale.
        const Vec3 centre = Vec3(item.model * Vec4(geo->bounds.center(), 1.0f));
        const Vec3 half = geo->bounds.size() * 0.5f;
        const glm::mat3 m3(item.model);
        const Vec3 extent = glm::abs(m3[0]) * half.x + glm::abs(m3[1]) * half.y + glm::abs(m3[2]) * half.z;
        d.depth = -(view * Vec4(centre, 1.0f)).z;

        // Mostly see-through things throw no shadow worth drawing.
        d.castsShadow = list.light.shadows && mat.castsShadow && !mat.shadowCatcher && mat.baseColor.a > 0.5f;
        if (d.castsShadow) {
            const Bounds wb{centre - extent, centre + extent};
            if (!anyCaster) casterBounds = wb;
            casterBounds.min = glm::min(casterBounds.min, wb.min);
            casterBounds.max = glm::max(casterBounds.max, wb.max);
            anyCaster = true;
        }
        const bool seeThrough = mat.transparent || mat.baseColor.a < 1.0f || mat.shadowCatcher;
        (seeThrough ? transparent : opaque).push_back(d);
    }
    // Farthest first, so nearer see-through things blend over farther ones.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const PlannedDraw& a, const PlannedDraw& b) { return a.depth > b.depth; });
    // Opaque order does not matter to the picture; grouping what is alike
    // lets a board of eighty identical pegs go out as one draw.
    std::stable_sort(opaque.begin(), opaque.end(), [](const PlannedDraw& a, const PlannedDraw& b) {
        const Material &ma = a.item->material, &mb = b.item->material;
        return std::tie(a.geometry, ma.texture, ma.doubleSided, a.castsShadow) <
               std::tie(b.geometry, mb.texture, mb.doubleSided, b.castsShadow);
    });

    instanceData.reserve((opaque.size() + transparent.size()) * kInstanceTexels);
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < opaque.size(); ++i, ++next) {
        appendInstance(instanceData, opaque[i]);
        if (i > 0 && sameBatch(opaque[i - 1], opaque[i])) {
            ++opaqueBatches.back().count;
        } else {
            opaqueBatches.push_back({opaque[i].geometry, &opaque[i].item->material, next, 1, opaque[i].castsShadow});
        }
    }
    for (const PlannedDraw& d : transparent) {
        appendInstance(instanceData, d);
        transparentBatches.push_back({d.geometry, &d.item->material, next++, 1, d.castsShadow});
    }

    if (list.light.shadowStrength > 0 && anyCaster) {
        shadow = fitShadowFrame(list.light, casterBounds, shadowMapSize);
        for (const DrawBatch& b : opaqueBatches) casterCount += b.castsShadow ? int(b.count) : 0;
        for (const DrawBatch& b : transparentBatches) casterCount += b.castsShadow ? int(b.count) : 0;
    }
}

}  // namespace fb
