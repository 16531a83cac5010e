/*
 * Reads, writes and picks from settings that hold one value or two ends. A single value is stored
 * as two equal ends, which pick returns without a random draw and write turns back into a single
 * value.
 */
#include "engine/particles/value_range.hpp"

namespace fb {

using json = nlohmann::json;

Color ColourRange::pick(Random& r) const {
    if (low == high) return low;
    // One draw serves all four channels, so the result lies on the straight line between the two
    // colours; 0.5 gives their midpoint.
    const float f = r.value();
    return {low.r + (high.r - low.r) * f, low.g + (high.g - low.g) * f, low.b + (high.b - low.b) * f,
            low.a + (high.a - low.a) * f};
}

void FieldTraits<FloatRange>::read(FloatRange& v, const json& j, ReadContext& ctx) {
    if (j.is_number()) {
        float f = 0;
        FieldTraits<float>::read(f, j, ctx);
        v = FloatRange(f);
        return;
    }
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        ctx.fail("expected a number or a range [low, high]");
    float lo = 0, hi = 0;
    // Each end is read under its own index, and v is assigned only after both.
    ctx.at("0", [&] { FieldTraits<float>::read(lo, j[0], ctx); });
    ctx.at("1", [&] { FieldTraits<float>::read(hi, j[1], ctx); });
    if (lo > hi) ctx.fail("a range [low, high] needs low <= high");
    v = FloatRange(lo, hi);
}

json FieldTraits<FloatRange>::write(const FloatRange& v, const WriteContext&) {
    if (v.low == v.high) return v.low;
    return {v.low, v.high};
}

void FieldTraits<ColourRange>::read(ColourRange& v, const json& j, ReadContext& ctx) {
    // Two colours, each a list or a "#hex" string; anything else is one colour.
    const bool pair = j.is_array() && j.size() == 2 && (j[0].is_array() || j[0].is_string());
    // A plain colour list such as [1, 0.2, 0.2, 0.8] starts with a number and so lands here.
    if (!pair) {
        Color c;
        FieldTraits<Color>::read(c, j, ctx);
        v = ColourRange(c);
        return;
    }
    Color a, b;
    ctx.at("0", [&] { FieldTraits<Color>::read(a, j[0], ctx); });
    ctx.at("1", [&] { FieldTraits<Color>::read(b, j[1], ctx); });
    v = ColourRange(a, b);
}

json FieldTraits<ColourRange>::write(const ColourRange& v, const WriteContext& ctx) {
    if (v.low == v.high) return FieldTraits<Color>::write(v.low, ctx);
    return {FieldTraits<Color>::write(v.low, ctx), FieldTraits<Color>::write(v.high, ctx)};
}

}  // namespace fb
