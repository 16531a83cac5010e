/*
 * Picks a start position and a unit direction for a particle from a point, sphere, cone or box,
 * and converts the shape from and to JSON. Sampling works in the shape's own space, centred on the
 * origin with +Y as the cone's axis and the box's direction. Reading settles the kind first,
 * because the kind decides which other keys are allowed, and writing emits just the keys that
 * reading accepts for that kind.
 */
#include "engine/particles/emitter_shape.hpp"

#include <cmath>

namespace fb {

using json = nlohmann::json;

namespace {

// Uniform over the unit sphere, because equal slices of z cover equal areas of its surface. For z
// = 0.6 the circle at that height has radius s = 0.8. The max keeps rounding from putting a
// negative number under the root.
Vec3 randomDirection(Random& r) {
    const float z = r.range(-1.0f, 1.0f);
    const float phi = r.range(0.0f, 2 * kPi);
    const float s = std::sqrt(std::max(0.0f, 1 - z * z));
    return {s * std::cos(phi), s * std::sin(phi), z};
}

const char* kindName(EmitterShape::Kind k) {
    switch (k) {
        case EmitterShape::Point: return "point";
        case EmitterShape::Sphere: return "sphere";
        case EmitterShape::Cone: return "cone";
        case EmitterShape::Box: return "box";
    }
    return "point";
}

}  // namespace

EmitterShape::Spawn EmitterShape::sample(Random& r) const {
    switch (kind) {
        case Point: return {Vec3(0), randomDirection(r)};
        case Sphere: {
            const Vec3 d = randomDirection(r);
            // Volume grows with the cube of the radius, so the cube root spreads points evenly: a
            // draw of 0.125 lands at half the radius, which encloses an eighth of the volume.
            // Reusing d makes particles leave straight away from the centre.
            return {d * (radius * std::cbrt(r.value())), d};
        }
        case Cone: {
            // Even over the disc and over the cap of directions.
            const float rr = radius * std::sqrt(r.value());
            const float a = r.range(0.0f, 2 * kPi);
            const float cosMax = std::cos(glm::radians(angle));
            // The angle is measured from the axis to the edge, not across the cone: 0 gives
            // straight up, 90 a half sphere and 180 every direction. At 60 degrees cosMax is 0.5,
            // so cosT runs between 0.5 and 1.
            const float cosT = 1 - r.value() * (1 - cosMax);
            const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
            const float phi = r.range(0.0f, 2 * kPi);
            return {Vec3(rr * std::cos(a), 0, rr * std::sin(a)),
                    Vec3(sinT * std::cos(phi), cosT, sinT * std::sin(phi))};
        }
        case Box: {
            const float x = r.range(-0.5f, 0.5f), y = r.range(-0.5f, 0.5f), z = r.range(-0.5f, 0.5f);
            // size is the full edge length: 2 along x gives positions from -1 to 1.
            return {Vec3(x, y, z) * size, Vec3(0, 1, 0)};
        }
    }
    return {Vec3(0), Vec3(0, 1, 0)};
}

void FieldTraits<EmitterShape>::read(EmitterShape& v, const json& j, ReadContext& ctx) {
    // Starts from the defaults, so keys the JSON leaves out do not keep values from an earlier
    // read.
    v = EmitterShape{};
    const json* type = &j;
    if (j.is_object()) {
        // The subscript below relies on fail throwing, since operator[] on a const JSON object
        // needs the key to exist.
        if (!j.contains("type")) ctx.fail("a shape needs a \"type\": point, sphere, cone or box");
        type = &j["type"];
    }
    auto readType = [&] {
        if (!type->is_string()) ctx.fail("expected \"point\", \"sphere\", \"cone\" or \"box\"");
        const std::string t = type->get<std::string>();
        if (t == "point") v.kind = EmitterShape::Point;
        else if (t == "sphere") v.kind = EmitterShape::Sphere;
        else if (t == "cone") v.kind = EmitterShape::Cone;
        else if (t == "box") v.kind = EmitterShape::Box;
        else ctx.fail("expected one of: point, sphere, cone, box");
    };
    if (!j.is_object()) return readType();
    // Has to come before the loop: keys are iterated in sorted order, so "angle" would otherwise
    // be checked against the default kind before "type" was read.
    ctx.at("type", readType);
    for (auto& item : j.items()) {
        const std::string& key = item.key();
        const json& value = item.value();
        if (key == "type") continue;
        ctx.at(key, [&] {
            const bool fits = (key == "radius" && (v.kind == EmitterShape::Sphere || v.kind == EmitterShape::Cone)) ||
                              (key == "angle" && v.kind == EmitterShape::Cone) ||
                              (key == "size" && v.kind == EmitterShape::Box);
            if (!fits) ctx.fail("unknown key \"" + key + "\" for a " + kindName(v.kind) + " shape");
            if (key == "radius") FieldTraits<float>::read(v.radius, value, ctx);
            if (key == "angle") FieldTraits<float>::read(v.angle, value, ctx);
            if (key == "size") FieldTraits<Vec3>::read(v.size, value, ctx);
            // Checked after each key over all the fields, so the defaults of EmitterShape must
            // satisfy these limits too.
            if (v.radius < 0 || v.size.x < 0 || v.size.y < 0 || v.size.z < 0) ctx.fail("must not be negative");
            if (v.angle < 0 || v.angle > 180) ctx.fail("a cone's angle lies between 0 and 180 degrees");
        });
    }
}

json FieldTraits<EmitterShape>::write(const EmitterShape& v, const WriteContext& ctx) {
    switch (v.kind) {
        case EmitterShape::Point: return "point";
        case EmitterShape::Sphere: return {{"type", "sphere"}, {"radius", v.radius}};
        case EmitterShape::Cone: return {{"type", "cone"}, {"angle", v.angle}, {"radius", v.radius}};
        case EmitterShape::Box: return {{"type", "box"}, {"size", FieldTraits<Vec3>::write(v.size, ctx)}};
    }
    return "point";
}

}  // namespace fb
