#pragma once
// An animation clip: keyframed tracks of one object's (or a child's)
// placement and blend-shape weights, plus events that call a method of the
// animated object's behaviours at given clip times.
//
// Scene-file form (inline in an animator, or shared in the scene's "clips"):
//
//   "press": {
//     "loop": false,               // default false
//     "length": 0.3,               // default: the last key or event time
//     "tracks": [
//       {"blend": [[0, 0], [0.2, 100]]},                       // shape 0 of the object's blend shapes
//       {"blend": [[0, 0], [0.2, 60]], "shape": 2, "path": "Mesh"},
//       {"position": [[0, [0, 0, 0]], [0.3, [0, -0.1, 0]]], "path": "Cap", "interp": "smooth"},
//       {"rotation": [[0, [0, 0, 0]], [0.3, [0, 360, 0]]]},  // Euler degrees, interpolated per angle
//       {"quaternion": [[0, [0, 0, 0, 1]], [0.3, [0, 0.7071, 0, 0.7071]]]},  // [x, y, z, w], slerped
//       {"scale": [[0, 1], [0.15, [1.2, 0.8, 1.2]], [0.3, 1]]}             // a number is uniform
//     ],
//     "events": [{"t": 0.3, "call": "completed"}, {"t": 0.1, "call": "setLevel", "arg": 2}]
//   }
//
// A track names exactly one property key; its value is a list of [time, value]
// keys in non-decreasing time order (two keys at one time make a jump). "path"
// is a child path relative to the animated object ("Arm/Hand"); without it the
// track drives the object itself. "interp" is "linear" (default), "smooth"
// (eases in and out of every key, never overshooting) or "step" (holds each
// key until the next). Before the first key a track holds the first value,
// after the last key the last value.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/fields/class_info.hpp"
#include "engine/core/math.hpp"

namespace fb {

class ReadContext;

enum class TrackProperty { BlendShape, Position, EulerRotation, Rotation, Scale };
enum class Interpolation { Linear, Smooth, Step };

// What a track writes. Euler and quaternion tracks both write a rotation.
enum class TrackValue { Weight, Position, Rotation, Scale };
TrackValue valueOf(TrackProperty p);

struct Keyframe {
    float time = 0;
    Vec4 value{0};  // weight in x; a vector in xyz; a quaternion as (x, y, z, w)
};

struct AnimationTrack {
    TrackProperty property = TrackProperty::Position;
    std::string path;  // child path from the animated object; empty: the object itself
    int shape = 0;     // blend-shape index
    Interpolation interp = Interpolation::Linear;
    std::vector<Keyframe> keys;

    // The value at clip time t, as the track writes it: a weight in x, a
    // vector in xyz, a rotation as a quaternion (x, y, z, w) — Euler tracks
    // are converted.
    Vec4 sample(float t) const;
};

struct AnimationEvent {
    float time = 0;
    std::string method;
    Arg arg;
};

struct AnimationClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time

    // Clip time at state time t (wrapped when looping, held at the end otherwise).
    float clipTime(double t) const;

    // Reads the scene-file form above; faults go through ctx.fail with the JSON path.
    static std::shared_ptr<const AnimationClip> fromJson(const nlohmann::json& j, const std::string& name,
                                                         ReadContext& ctx);
};

// A quaternion stored in a Vec4 as (x, y, z, w), and back.
inline Quat quatOf(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }
inline Vec4 vec4Of(const Quat& q) { return Vec4(q.x, q.y, q.z, q.w); }

}  // namespace fb
