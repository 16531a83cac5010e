// The slime's springs against the one-vertex formulas written out plainly:
// the wide loops must give exactly the same floats.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "toys/squeeze/slime_springs.hpp"

using namespace fb;
using game::SlimeSprings;

namespace {

struct Vertex {
    Vec3 o, d, v;
};

void updateVertex(Vertex& x, float s, float k, float c, float m, float t) {
    for (int a = 0; a < 3; ++a) {
        const float e = (x.d[a] - x.o[a]) * s;
        float v = x.v[a] - (e * k) * t;
        v = v * (m - c * t);
        x.v[a] = v;
        x.d[a] = x.d[a] + v * (t / s);
    }
}

void addForceToVertex(Vertex& x, Vec3 p, float s, float f, float r, float t) {
    const float qx = (x.d.x - p.x) * s, qy = (x.d.y - p.y) * s, qz = (x.d.z - p.z) * s;
    const float sq = qx * qx + qy * qy + qz * qz;
    const float a = t * (r * (f / (sq + 1)));
    const float len = std::sqrt(sq);
    if (len > 0.00001f) {
        x.v.x = x.v.x + (qx / len) * a;
        x.v.y = x.v.y + (qy / len) * a;
        x.v.z = x.v.z + (qz / len) * a;
    }
}

std::vector<Vec3> randomRest(std::size_t n, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<float> u(-1.5f, 1.5f);
    std::vector<Vec3> rest(n);
    for (auto& p : rest) p = {u(g), u(g), u(g)};
    return rest;
}

TEST(SlimeSprings, GiveExactlyTheFloatsOfTheOneVertexFormulas) {
    // An odd count, so the loops' tails are covered as well.
    const auto rest = randomRest(1037, 7);
    SlimeSprings springs;
    springs.reset(rest);
    std::vector<Vertex> plain(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) plain[i] = {rest[i], rest[i], Vec3(0)};
    // A vertex exactly on the press point.
    const Vec3 press = rest[100];
    const float s = 1.7f, k = 20, c = 5, m = 1.0f, r = 0.9f, f = 10;
    for (int frame = 0; frame < 120; ++frame) {
        const float t = frame % 3 == 0 ? 1.0f / 60 : 1.0f / 45;
        if (frame < 60) {
            springs.push({press, s, f, r, t});
            for (auto& x : plain) addForceToVertex(x, press, s, f, r, t);
        }
        springs.integrate({s, k, c, m, t});
        for (auto& x : plain) updateVertex(x, s, k, c, m, t);
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        ASSERT_EQ(springs.displaced(i), plain[i].d) << i;
        ASSERT_EQ(springs.velocity(i), plain[i].v) << i;
    }
    EXPECT_GT(springs.largestDisplacement(), 0.0f);
}

TEST(SlimeSprings, AnUntouchedSlimeNeverMoves) {
    const auto rest = randomRest(500, 3);
    SlimeSprings springs;
    springs.reset(rest);
    for (int i = 0; i < 600; ++i) springs.integrate({1.3f, 20, 5, 1, 1.0f / 60});
    for (std::size_t i = 0; i < rest.size(); ++i) ASSERT_EQ(springs.displaced(i), rest[i]);
    EXPECT_EQ(springs.largestDisplacement(), 0.0f);
}

TEST(SlimeSprings, PushFallsOffWithTheSquareOfWorldDistance) {
    // Three vertices on the x axis: on the press point, very near it, and one
    // world unit away at scale 2 (half a unit of object space).
    const std::vector<Vec3> rest{{0, 0, 0}, {1e-3f, 0, 0}, {0.5f, 0, 0}};
    SlimeSprings springs;
    springs.reset(rest);
    const float t = 0.1f, r = 1, f = 10;
    springs.push({Vec3(0), 2.0f, f, r, t});
    EXPECT_EQ(springs.velocity(0), Vec3(0)) << "no push on the press point";
    EXPECT_NEAR(springs.velocity(1).x, t * f, 1e-4f);
    EXPECT_FLOAT_EQ(springs.velocity(2).x, t * f / 2) << "F/2 at world distance 1";
    EXPECT_EQ(springs.velocity(2).y, 0.0f);
}

TEST(SlimeSprings, NoReducerNoDent) {
    const auto rest = randomRest(200, 5);
    SlimeSprings springs;
    springs.reset(rest);
    for (int i = 0; i < 30; ++i) {
        springs.push({Vec3(0.2f), 1, 10, 0, 1.0f / 60});
        springs.integrate({1, 20, 5, 1, 1.0f / 60});
    }
    EXPECT_EQ(springs.largestDisplacement(), 0.0f);
}

TEST(SlimeSprings, TheDentHasTheSameWorldSizeAtAnyScale) {
    // The same slime at scale 1 and at scale 2.5 (its object-space points
    // shrunk to match), pressed at the same world point.
    const std::size_t n = 300;
    const auto world = randomRest(n, 11);
    float dents[2];
    int idx = 0;
    for (float s : {1.0f, 2.5f}) {
        std::vector<Vec3> local(n);
        for (std::size_t i = 0; i < n; ++i) local[i] = world[i] / s;
        SlimeSprings springs;
        springs.reset(local);
        for (int f = 0; f < 40; ++f) {
            springs.push({Vec3(0.3f, 1.6f, 0) / s, s, 10, 1, 1.0f / 60});
            springs.integrate({s, 20, 5, 1, 1.0f / 60});
        }
        dents[idx++] = springs.largestDisplacement() * s;
    }
    EXPECT_GT(dents[0], 0.01f);
    EXPECT_NEAR(dents[0], dents[1], dents[0] * 1e-4f);
}

}  // namespace
