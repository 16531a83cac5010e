#pragma once
// Settings that are either one value or a random pick between two, as a
// particle's lifetime, speed, size and colour are. In a scene file:
//   "lifetime": 1.5          "lifetime": [0.5, 1.5]            (low ≤ high)
//   "colour": "#ffcc00"      "colour": ["#ffcc00", [1, 0.2, 0.2, 0.8]]
// A colour pick mixes the two colours by one random amount.
#include "engine/fields/field_traits.hpp"
#include "engine/core/math.hpp"
#include "engine/core/random.hpp"

namespace fb {

struct FloatRange {
    float low = 0, high = 0;
    FloatRange() = default;
    FloatRange(float v) : low(v), high(v) {}
    FloatRange(float lo, float hi) : low(lo), high(hi) {}
    // Draws from the generator only when there is a range, so constants keep the sequence untouched.
    float pick(Random& r) const { return low == high ? low : r.range(low, high); }
};

struct ColourRange {
    Color low, high;
    ColourRange() = default;
    ColourRange(Color c) : low(c), high(c) {}
    ColourRange(Color a, Color b) : low(a), high(b) {}
    Color pick(Random& r) const;
};

template <>
struct FieldTraits<FloatRange> {
    static void read(FloatRange& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const FloatRange& v, const WriteContext&);
};

template <>
struct FieldTraits<ColourRange> {
    static void read(ColourRange& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const ColourRange& v, const WriteContext&);
};

}  // namespace fb
