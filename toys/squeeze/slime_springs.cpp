#include "toys/squeeze/slime_springs.hpp"

#include <cmath>

namespace game {

// The wide loops get an AVX2 version on x86 machines that have it (chosen at
// load time); AVX2 brings no fused multiply-add of its own, and contraction
// is off for this file, so both versions give the same floats.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__EMSCRIPTEN__) && \
    !defined(__SANITIZE_ADDRESS__)
#define SLIME_WIDE __attribute__((target_clones("avx2", "default")))
#else
#define SLIME_WIDE
#endif

void SlimeSprings::reset(std::span<const fb::Vec3> rest) {
    const std::size_t n = rest.size();
    for (auto* a : {&ox, &oy, &oz, &dx, &dy, &dz, &vx, &vy, &vz}) a->assign(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        ox[i] = dx[i] = rest[i].x;
        oy[i] = dy[i] = rest[i].y;
        oz[i] = dz[i] = rest[i].z;
    }
}

namespace {

SLIME_WIDE void integrateColumn(std::size_t n, const float* __restrict o, float* __restrict d, float* __restrict v,
                                float s, float k, float t, float factor, float stepScale) {
    for (std::size_t i = 0; i < n; ++i) {
        const float e = (d[i] - o[i]) * s;
        float vi = v[i] - (e * k) * t;
        vi = vi * factor;
        v[i] = vi;
        d[i] = d[i] + vi * stepScale;
    }
}

SLIME_WIDE void pushAll(std::size_t n, const float* __restrict dx, const float* __restrict dy,
                        const float* __restrict dz, float* __restrict vx, float* __restrict vy, float* __restrict vz,
                        float px, float py, float pz, float s, float f, float r, float t) {
    for (std::size_t i = 0; i < n; ++i) {
        const float qx = (dx[i] - px) * s, qy = (dy[i] - py) * s, qz = (dz[i] - pz) * s;
        const float sq = qx * qx + qy * qy + qz * qz;
        const float a = t * (r * (f / (sq + 1.0f)));
        const float len = std::sqrt(sq);
        const bool away = len > 0.00001f;
        // Every lane divides (by 1 where the vertex sits on the press point)
        // so the loop needs no branch; that vertex then keeps its velocity.
        const float safe = away ? len : 1.0f;
        const float ux = qx / safe, uy = qy / safe, uz = qz / safe;
        const float wx = vx[i] + ux * a, wy = vy[i] + uy * a, wz = vz[i] + uz * a;
        vx[i] = away ? wx : vx[i];
        vy[i] = away ? wy : vy[i];
        vz[i] = away ? wz : vz[i];
    }
}

}  // namespace

void SlimeSprings::integrate(const Step& st) {
    // (m - c·t) and t / s are the same for every vertex.
    const float factor = st.velocityModified - st.damping * st.dt;
    const float stepScale = st.dt / st.scale;
    const std::size_t n = size();
    integrateColumn(n, ox.data(), dx.data(), vx.data(), st.scale, st.springForce, st.dt, factor, stepScale);
    integrateColumn(n, oy.data(), dy.data(), vy.data(), st.scale, st.springForce, st.dt, factor, stepScale);
    integrateColumn(n, oz.data(), dz.data(), vz.data(), st.scale, st.springForce, st.dt, factor, stepScale);
}

void SlimeSprings::push(const Push& p) {
    pushAll(size(), dx.data(), dy.data(), dz.data(), vx.data(), vy.data(), vz.data(), p.point.x, p.point.y,
            p.point.z, p.scale, p.force, p.reducer, p.dt);
}

void SlimeSprings::displaced(std::span<fb::Vec3> out) const {
    for (std::size_t i = 0; i < out.size() && i < size(); ++i) out[i] = {dx[i], dy[i], dz[i]};
}

float SlimeSprings::largestDisplacement() const {
    float most = 0;
    for (std::size_t i = 0; i < size(); ++i) {
        const float x = dx[i] - ox[i], y = dy[i] - oy[i], z = dz[i] - oz[i];
        most = std::max(most, x * x + y * y + z * z);
    }
    return std::sqrt(most);
}

}  // namespace game
