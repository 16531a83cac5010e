/*
 * Expands a seed into four state words and steps them once per draw; the int and float draws are
 * derived from that one 64-bit stream.
 */
#include "engine/core/random.hpp"

namespace fb {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::setSeed(std::uint64_t seed) {
    // splitmix advances seed by reference, so the words differ and cannot all be zero, a state
    // next() would never leave.
    for (auto& s : s_) s = splitmix(seed);
}

// xoshiro256**: small, fast and the same on every platform.
std::uint64_t Random::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // The 64-bit difference cannot overflow; range(-2, 3) has span 5 and gives -2 to 2.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<std::int64_t>(next() % span));
}

float Random::value() { return static_cast<float>((next() >> 40) * (1.0 / 16777215.0)); }

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

}  // namespace fb
