#pragma once
// The slime's vertices as masses on springs tied to their rest positions, in
// 32-bit floats. Kept as separate x, y and z columns so that one step walks
// straight lines of memory the compiler can run several vertices at a time;
// every vertex still sees exactly the operations, in exactly the order, of
// the one-vertex formulas below, so the result is bit for bit the same as a
// vertex-by-vertex loop (this file is built without fused multiply-add).
//
// For vertex i, with o its rest position, d its current position and v its
// velocity (object space), s the object's uniform scale, k the spring force,
// c the damping, m the velocity factor's base, t the frame time:
//   integrate:  e = (d - o)·s;  v = v - (e·k)·t;  v = v·(m - c·t);  d = d + v·(t / s)
// and for a push of strength F at p (object space), with r the reducer:
//   push:       q = (d - p)·s;  a = t·(r·(F / (|q|² + 1)));  v = v + unit(q)·a
// where unit(q) is q / |q| for |q| > 0.00001 and 0 otherwise.
//
// The step is explicit: a frame much longer than the springs' period (about
// 0.2 s and more for the scenes' springs) overshoots and grows without end.
// The window clamps frame times to 0.1 s, so a stalled frame cannot set the
// slime off.
#include <span>
#include <vector>

#include "engine/core/math.hpp"

namespace game {

struct SlimeSprings {
    std::vector<float> ox, oy, oz;  // rest
    std::vector<float> dx, dy, dz;  // displaced
    std::vector<float> vx, vy, vz;  // velocity

    void reset(std::span<const fb::Vec3> rest);
    std::size_t size() const { return ox.size(); }

    struct Step {
        float scale = 1, springForce = 20, damping = 5, velocityModified = 1, dt = 0;
    };
    void integrate(const Step& step);

    struct Push {
        fb::Vec3 point{0};  // object space
        float scale = 1, force = 10, reducer = 1, dt = 0;
    };
    void push(const Push& push);

    // The displaced positions as 3-vectors, for the mesh.
    void displaced(std::span<fb::Vec3> out) const;
    fb::Vec3 displaced(std::size_t i) const { return {dx[i], dy[i], dz[i]}; }
    fb::Vec3 velocity(std::size_t i) const { return {vx[i], vy[i], vz[i]}; }
    // The largest distance of a vertex from its rest position, in object units.
    float largestDisplacement() const;
};

}  // namespace game
