#pragma once
// Where an emitter makes its particles and which way they start, in the
// emitter's local frame (+Y is "up" for cones and boxes):
//   "point"                                   from the origin, in every direction
//   {"type": "sphere", "radius": 0.5}         inside the ball, outward from its centre
//   {"type": "cone", "angle": 25, "radius": 0.1}
//                                              from a disc of that radius on the XZ plane,
//                                              within `angle` degrees of +Y
//   {"type": "box", "size": [1, 0.2, 1]}      inside the box (centred), straight up +Y
#include "engine/fields/field_traits.hpp"
#include "engine/core/math.hpp"
#include "engine/core/random.hpp"

namespace fb {

struct EmitterShape {
    enum Kind { Point, Sphere, Cone, Box } kind = Point;
    float radius = 0.5f;  // sphere; cone base
    float angle = 25;     // cone half-angle, degrees
    Vec3 size{1};         // box

    struct Spawn {
        Vec3 position;
        Vec3 direction;  // unit length
    };
    Spawn sample(Random& r) const;
};

template <>
struct FieldTraits<EmitterShape> {
    static void read(EmitterShape& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const EmitterShape& v, const WriteContext&);
};

}  // namespace fb
