#include "toys/pop/pop_meshes.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/lathe.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/procedural_mesh.hpp"
#include "engine/render/procedural_shapes.hpp"

namespace game {

using namespace fb;

MeshData makeBubble(const BubbleShape& s) {
    const float t = s.thickness * 0.5f;
    const float outer = s.cellSize * 0.5f;  // the outline's radius (round) or half side (square)
    const float rimCentre = outer - t;
    const float R = s.radius, H = s.height;

    std::vector<ProfilePoint> dome;  // dome top surface, apex first; r from 0 to R
    for (int k = 0; k <= s.rings; ++k) {
        const float r = k == s.rings ? R : R * std::sin(float(k) / s.rings * kPi / 2);
        dome.push_back({r, sphericalCapHeight(R, H, r)});
    }
    dome.back().y = 0.0f;
    dome.back().corner = true;  // a pop-it's dome rises from the sheet with a crease

    std::vector<ProfilePoint> profile;
    // Underside: the dimple below the dome, walking outwards.
    for (const ProfilePoint& d : dome) {
        ProfilePoint p{d.r, d.y - t, d.corner};
        p.delta = Vec2(0, -2.0f * d.y);
        profile.push_back(p);
    }
    // Underside of the flat sheet, out to the rim.
    const int sheetSteps = 3;
    for (int k = 1; k < sheetSteps; ++k) profile.push_back({R + (rimCentre - R) * float(k) / sheetSteps, -t});
    // The rim: half a circle from the underside round to the top.
    appendArc(profile, rimCentre, 0.0f, t, -kPi / 2, kPi / 2, 6);
    // Top of the sheet back in to the dome, then up the dome to its apex.
    for (int k = sheetSteps - 1; k >= 1; --k) profile.push_back({R + (rimCentre - R) * float(k) / sheetSteps, t});
    for (std::size_t k = dome.size(); k-- > 0;) {
        ProfilePoint p{dome[k].r, dome[k].y + t, dome[k].corner};
        p.delta = Vec2(0, -2.0f * dome[k].y);
        profile.push_back(p);
    }

    MeshBuilder b;
    LatheOptions opt;
    opt.segments = s.segments;
    opt.shape = static_cast<int>(b.addBlendShape("popped"));
    if (s.square) {
        // Past the dome the rings ease from round into the square outline.
        const float span = std::max(rimCentre - R, 1e-6f);
        opt.radialScale = [R, span](float angle, float r) {
            if (r <= R) return 1.0f;
            const float q = 1.0f / std::max(std::abs(std::cos(angle)), std::abs(std::sin(angle)));
            float f = std::clamp((r - R) / span, 0.0f, 1.0f);
            f = f * f * (3 - 2 * f);
            return 1.0f + (q - 1.0f) * f;
        };
    }
    addLathe(b, profile, opt);
    return b.build();
}

namespace {

using namespace fb::mesh_params;

// Registered before main(), as behaviours are.
const bool registered = [] {
    fb::registerMeshGenerator({{"bubble", "a pop-it cell: a dome on a thin sheet",
                  {positive("radius", 0.4, "of the dome at its base"),
                   positive("height", 0.22, "of the dome above the sheet"),
                   positive("thickness", 0.06, "of the sheet"),
                   positive("cell_size", 1.0, "diameter of a round cell or side of a square one"),
                   choice("outline", "round", {"round", "square"}, "shape of the cell"), segments(32),
                   integer("rings", 8, 2, 128, "divisions across the dome")},
                  {"popped"}},
                 [](const MeshParams& p) {
                     const float room = p.number("cell_size") * 0.5f - p.number("thickness") * 0.5f;
                     if (p.number("radius") >= room)
                         p.fail("radius", "leaves no sheet around the dome inside \"cell_size\" (must be below " +
                                              numberText(room) + ")");
                 },
                 [](const MeshParams& p) {
                     BubbleShape s;
                     s.radius = p.number("radius");
                     s.height = p.number("height");
                     s.thickness = p.number("thickness");
                     s.cellSize = p.number("cell_size");
                     s.square = p.choice("outline") == "square";
                     s.segments = p.integer("segments");
                     s.rings = p.integer("rings");
                     return makeBubble(s);
                 }});
    return true;
}();

}  // namespace
}  // namespace game
