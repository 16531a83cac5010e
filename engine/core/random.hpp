#pragma once
// The game's random numbers: one seedable generator per engine, so a headless
// run with --seed N repeats exactly.
#include <cstdint>

namespace fb {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed);

    // An int in [lo, hi) — hi exclusive; lo when the range is empty.
    int range(int lo, int hi);
    // A float in [lo, hi].
    float range(float lo, float hi);
    // A float in [0, 1].
    float value();
    std::uint64_t next();

private:
    std::uint64_t s_[4];
};

}  // namespace fb
