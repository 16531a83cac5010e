#pragma once
// Surfaces of revolution. A profile is a line of (radius, height) points; it
// is swept once around the Y axis. Outward is on the right of the direction
// the profile walks in (up the outside, inwards across a top). A point with
// radius 0 is a pole.
#include <functional>
#include <vector>

#include "engine/core/math.hpp"

namespace fb {

class MeshBuilder;

struct ProfilePoint {
    float r = 0, y = 0;
    // The surface folds here: this point ends one smooth patch and starts the next.
    bool corner = false;
    // A pole whose triangles keep their own normals (the tip of a cone).
    bool sharp = false;
    // Offset of this point in blend shape 0, as (radius, height).
    Vec2 delta{0};
};

struct LatheOptions {
    int segments = 32;
    // The profile's end joins its start (a torus, a tube); no corners then.
    bool loop = false;
    // With a shape index, each point's delta is written into that shape.
    int shape = -1;
    // Pulls a ring out of round (a square outline); factor on the radius.
    std::function<float(float angle, float r)> radialScale;
};

LatheOptions aroundY(int segments, bool loop = false);

// Sweeps the profile around Y into `b`; each run between corners is one smooth patch.
void addLathe(MeshBuilder& b, std::vector<ProfilePoint> profile, const LatheOptions& opt);

// Points on an arc around (cr, cy) from angle a0 to a1 (radians), both ends included.
void appendArc(std::vector<ProfilePoint>& out, float cr, float cy, float radius, float a0, float a1, int steps,
               bool skipFirst = false);

}  // namespace fb
