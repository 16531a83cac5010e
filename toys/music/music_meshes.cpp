/*
 * Turns one side profile around the y axis into a push button, and offers it to scene files as a
 * mesh generator. The profile runs from the centre of the underside out over the base and up the
 * cap to the middle of its dome, each point carrying its own pressed offset. makeButton checks
 * nothing itself: the limits between sizes are tested in the generator.
 */
#include "toys/music/music_meshes.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/lathe.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/procedural_mesh.hpp"
#include "engine/render/procedural_shapes.hpp"

namespace game {

using namespace fb;

MeshData makeButton(const ButtonShape& s) {
    // Bounded by the base's height and by the ledge around the cap, so both arcs fit: the default
    // sizes give min(0.03, 0.05, 0.075) = 0.03.
    const float e = std::min({0.03f, s.height / 3, (s.radius - s.capRadius) / 2});
    const float e2 = std::min({0.04f, s.capHeight / 3, s.capRadius / 3});
    const float hb = s.height, top = s.height + s.capHeight;
    const float dome = s.capHeight * 0.15f;
    const float capFlat = s.capRadius - e2;

    std::vector<ProfilePoint> profile;
    profile.push_back({0, 0});
    appendArc(profile, s.radius - e, e, e, -kPi / 2, 0, 3);
    appendArc(profile, s.radius - e, hb - e, e, 0, kPi / 2, 3);
    profile.push_back({s.capRadius, hb, true});  // the cap stands in a fold of the base
    profile.push_back({s.capRadius, hb + (s.capHeight - e2) * 0.5f});
    appendArc(profile, capFlat, top - e2, e2, 0, kPi / 2, 3);
    for (int k = 1; k <= 4; ++k) {
        const float r = capFlat * (1 - float(k) / 4);
        const float rr = r / capFlat;
        profile.push_back({k == 4 ? 0.0f : r, top + dome * (1 - rr * rr)});
    }
    // Pressing sinks the cap's top by the travel and folds its side in step.
    const float reach = s.capHeight - e2;
    bool onCap = false;
    for (ProfilePoint& p : profile) {
        if (p.corner) onCap = true;
        // With the default sizes the fold at y = 0.15 stays put, the ring at 0.23 sinks 0.06, and
        // everything from 0.31 up sinks the full 0.12, so the dome keeps its form.
        if (onCap) p.delta = Vec2(0, -s.travel * std::clamp((p.y - hb) / reach, 0.0f, 1.0f));
    }

    MeshBuilder b;
    LatheOptions opt;
    opt.segments = s.segments;
    opt.shape = static_cast<int>(b.addBlendShape("pressed"));
    addLathe(b, profile, opt);
    return b.build();
}

namespace {

using namespace fb::mesh_params;

// Registered before main(), as behaviours are.
const bool registered = [] {
    // The piano's load check reads this shape list while a button's mesh is not built yet, so it
    // must agree with what makeButton adds.
    fb::registerMeshGenerator({{"button", "a round push button standing on y = 0",
                  {positive("radius", 0.5, "of the base"), positive("height", 0.15, "of the base"),
                   positive("cap_radius", 0.35, "of the cap"), positive("cap_height", 0.2, "of the cap"),
                   number("travel", 0.12, 0, 1000, "how far the cap sinks when pressed"), segments(40)},
                  {"pressed"}},
                 [](const MeshParams& p) {
                     if (p.number("cap_radius") >= p.number("radius"))
                         p.fail("cap_radius", "must be smaller than \"radius\"");
                     if (p.number("travel") >= p.number("cap_height"))
                         p.fail("travel", "must be less than \"cap_height\"");
                 },
                 [](const MeshParams& p) {
                     ButtonShape s;
                     s.radius = p.number("radius");
                     s.height = p.number("height");
                     s.capRadius = p.number("cap_radius");
                     s.capHeight = p.number("cap_height");
                     s.travel = p.number("travel");
                     s.segments = p.integer("segments");
                     return makeButton(s);
                 }});
    return true;
}();

}  // namespace
}  // namespace game
