/*
 * Reads animation clips from JSON and works out a track's value at a given time. Reading checks
 * everything up front: each track has at least one key, keys stand in time order and events are
 * sorted, and sampling leans on this without checking the order again. For playback, clipTime
 * turns elapsed time into a time within the clip, and sample takes such a time and returns a Vec4
 * whose layout depends on the track's property. Errors go through the ReadContext, with nested
 * at() calls naming the place in the JSON; the code after a fail() counts on it not returning.
 */
#include "engine/anim/animation_clip.hpp"

#include <algorithm>
#include <cmath>

#include "engine/fields/field_traits.hpp"

namespace fb {

using json = nlohmann::json;

// Both rotation properties give the same kind of value, because sample turns Euler angles into a
// quaternion before returning them.
TrackValue valueOf(TrackProperty p) {
    switch (p) {
        case TrackProperty::BlendShape: return TrackValue::Weight;
        case TrackProperty::Position: return TrackValue::Position;
        case TrackProperty::EulerRotation:
        case TrackProperty::Rotation: return TrackValue::Rotation;
        case TrackProperty::Scale: return TrackValue::Scale;
    }
    return TrackValue::Position;
}

namespace {

Vec4 toWritten(TrackProperty p, const Vec4& v) {
    return p == TrackProperty::EulerRotation ? vec4Of(quatFromEuler(Vec3(v))) : v;
}

// Only quaternion keys are slerped, which takes the shorter way round. Euler keys are blended
// angle by angle and converted afterwards by toWritten, so a turn of more than half a circle
// between two keys is kept.
Vec4 interpolate(TrackProperty p, const Vec4& a, const Vec4& b, float f) {
    if (p == TrackProperty::Rotation) return vec4Of(glm::slerp(quatOf(a), quatOf(b), f));
    return a + (b - a) * f;
}

}  // namespace

// Outside the keys the first or last value holds; a track without keys gives zeros.
Vec4 AnimationTrack::sample(float t) const {
    if (keys.empty()) return Vec4(0);
    if (t <= keys.front().time) return toWritten(property, keys.front().value);
    if (t >= keys.back().time) return toWritten(property, keys.back().value);
    // The first key after t; the one before it starts the segment.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float time, const Keyframe& k) { return time < k.time; });
    // The early returns leave t strictly between the first and last times, so both next and the
    // key before it exist. Keys may share a time: with keys at 0, 1, 1 and 2, t = 1 starts from
    // the second key at 1, which makes a clean jump.
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    float f = (t - a.time) / (b.time - a.time);  // b.time > t >= a.time, so no division by zero
    switch (interp) {
        case Interpolation::Linear: break;
        // Eases in and out: f = 0.25 becomes 0.0625 * 2.5 = 0.15625, while 0, 0.5 and 1 stay as
        // they are.
        case Interpolation::Smooth: f = f * f * (3 - 2 * f); break;
        // Holds the earlier key's value until t reaches the next key.
        case Interpolation::Step: f = 0; break;
    }
    return toWritten(property, interpolate(property, a.value, b.value, f));
}

// With a length of 2, t = 5 gives 1 when looping and 2 when not. A looping clip at t = 4 is back
// at 0, so the end of one round is the start of the next. The remainder is taken in double, before
// narrowing, so that long running times keep their precision.
float AnimationClip::clipTime(double t) const {
    if (t <= 0) return 0;
    if (loop) return length > 0 ? static_cast<float>(std::fmod(t, double(length))) : 0;
    return static_cast<float>(std::min(t, double(length)));
}

namespace {

// Refuses keys outside the list, so a misspelt optional key is reported instead of being silently
// ignored.
void checkKeys(const json& j, std::initializer_list<const char*> allowed, ReadContext& ctx, const char* what) {
    for (auto& item : j.items()) {
        const std::string& k = item.key();
        bool ok = false;
        for (const char* a : allowed) ok = ok || k == a;
        if (!ok) ctx.at(k, [&] { ctx.fail(std::string("unknown key \"") + k + "\" in " + what); });
    }
}

float readTime(const json& j, ReadContext& ctx) {
    float t = 0;
    FieldTraits<float>::read(t, j, ctx);
    if (t < 0) ctx.fail("a time must not be negative");
    return t;
}

// Packs each kind of value into a Vec4: a weight in x, a vector in xyz with w at 0, a quaternion
// in all four. Interpolation and toWritten rely on this layout.
Vec4 readValue(TrackProperty p, const json& j, ReadContext& ctx) {
    switch (p) {
        case TrackProperty::BlendShape: {
            float w = 0;
            FieldTraits<float>::read(w, j, ctx);
            return Vec4(w, 0, 0, 0);
        }
        case TrackProperty::Position:
        case TrackProperty::EulerRotation: {
            Vec3 v;
            FieldTraits<Vec3>::read(v, j, ctx);
            return Vec4(v, 0);
        }
        case TrackProperty::Rotation: {
            Quat q;
            FieldTraits<Quat>::read(q, j, ctx);
            return vec4Of(q);
        }
        case TrackProperty::Scale: {
            // A single number scales evenly: 2 becomes (2, 2, 2, 0).
            if (j.is_number()) {
                float s = 1;
                FieldTraits<float>::read(s, j, ctx);
                return Vec4(s, s, s, 0);
            }
            Vec3 v;
            FieldTraits<Vec3>::read(v, j, ctx);
            return Vec4(v, 0);
        }
    }
    return Vec4(0);
}

// The property is settled first, because the check on "shape" and the reading of the key values
// both depend on it.
AnimationTrack readTrack(const json& j, ReadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected a track {\"position\": [[t, value], …], …}");
    checkKeys(j, {"blend", "position", "rotation", "quaternion", "scale", "path", "shape", "interp"}, ctx,
              "a track");
    // In the JSON, "rotation" means Euler angles and "quaternion" the property called Rotation.
    static const std::pair<const char*, TrackProperty> kinds[] = {
        {"blend", TrackProperty::BlendShape},
        {"position", TrackProperty::Position},
        {"rotation", TrackProperty::EulerRotation},
        {"quaternion", TrackProperty::Rotation},
        {"scale", TrackProperty::Scale},
    };
    AnimationTrack track;
    const char* key = nullptr;
    for (auto& [name, property] : kinds) {
        if (!j.contains(name)) continue;
        if (key) ctx.fail(std::string("a track animates one property; this one has both \"") + key + "\" and \"" +
                          name + "\"");
        key = name;
        track.property = property;
    }
    if (!key) ctx.fail("a track needs one of \"blend\", \"position\", \"rotation\", \"quaternion\" or \"scale\"");
    if (j.contains("path")) ctx.at("path", [&] {
        FieldTraits<std::string>::read(track.path, j["path"], ctx);
        // Refuses paths with an empty part, such as "Arm//Hand" or "/Arm".
        if (track.path.empty() || track.path.front() == '/' || track.path.back() == '/' ||
            track.path.find("//") != std::string::npos)
            ctx.fail("expected a child path such as \"Arm/Hand\"");
    });
    if (j.contains("shape")) ctx.at("shape", [&] {
        if (track.property != TrackProperty::BlendShape) ctx.fail("\"shape\" belongs to a \"blend\" track");
        FieldTraits<int>::read(track.shape, j["shape"], ctx);
        if (track.shape < 0) ctx.fail("a blend-shape index must not be negative");
    });
    if (j.contains("interp")) ctx.at("interp", [&] {
        std::string s;
        FieldTraits<std::string>::read(s, j["interp"], ctx);
        if (s == "linear") track.interp = Interpolation::Linear;
        else if (s == "smooth") track.interp = Interpolation::Smooth;
        else if (s == "step") track.interp = Interpolation::Step;
        else ctx.fail("expected one of: linear, smooth, step");
    });
    ctx.at(key, [&] {
        const json& keys = j[key];
        // The list must not be empty: fromJson takes the last key's time of every track without
        // looking.
        if (!keys.is_array() || keys.empty()) ctx.fail("expected a non-empty list of [time, value] keys");
        for (std::size_t i = 0; i < keys.size(); ++i) {
            ctx.at(std::to_string(i), [&] {
                const json& k = keys[i];
                if (!k.is_array() || k.size() != 2) ctx.fail("expected a key [time, value]");
                Keyframe kf;
                ctx.at("0", [&] { kf.time = readTime(k[0], ctx); });
                ctx.at("1", [&] { kf.value = readValue(track.property, k[1], ctx); });
                // The binary search in sample needs the keys in order. Equal times pass, as they
                // are how a track jumps.
                if (!track.keys.empty() && kf.time < track.keys.back().time)
                    ctx.at("0", [&] { ctx.fail("keys must be in time order"); });
                track.keys.push_back(kf);
            });
        }
    });
    return track;
}

AnimationEvent readEvent(const json& j, ReadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected an event {\"t\": seconds, \"call\": \"method\"}");
    checkKeys(j, {"t", "call", "arg"}, ctx, "an event");
    AnimationEvent e;
    ctx.at("t", [&] {
        if (!j.contains("t")) ctx.fail("an event needs a time \"t\"");
        e.time = readTime(j["t"], ctx);
    });
    // A missing "call" is looked for inside at(), so the error names the key that should be there.
    ctx.at("call", [&] {
        if (!j.contains("call")) ctx.fail("an event needs a method name \"call\"");
        FieldTraits<std::string>::read(e.method, j["call"], ctx);
        if (e.method.empty()) ctx.fail("expected a method name");
    });
    if (j.contains("arg")) ctx.at("arg", [&] {
        // argFromJson knows nothing of the context, so its exception is turned into an error that
        // carries the place in the file.
        try {
            e.arg = argFromJson(j["arg"]);
        } catch (const std::invalid_argument& err) {
            ctx.fail(err.what());
        }
    });
    return e;
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationClip::fromJson(const json& j, const std::string& name,
                                                             ReadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected a clip {\"tracks\": […], \"events\": […], \"loop\": …}");
    checkKeys(j, {"tracks", "events", "loop", "length"}, ctx, "a clip");
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    float lastTime = 0;
    if (j.contains("loop")) ctx.at("loop", [&] { FieldTraits<bool>::read(clip->loop, j["loop"], ctx); });
    if (j.contains("tracks")) ctx.at("tracks", [&] {
        const json& list = j["tracks"];
        if (!list.is_array()) ctx.fail("expected a list of tracks");
        for (std::size_t i = 0; i < list.size(); ++i)
            ctx.at(std::to_string(i), [&] {
                clip->tracks.push_back(readTrack(list[i], ctx));
                lastTime = std::max(lastTime, clip->tracks.back().keys.back().time);
            });
    });
    if (j.contains("events")) ctx.at("events", [&] {
        const json& list = j["events"];
        if (!list.is_array()) ctx.fail("expected a list of events");
        for (std::size_t i = 0; i < list.size(); ++i)
            ctx.at(std::to_string(i), [&] {
                clip->events.push_back(readEvent(list[i], ctx));
                lastTime = std::max(lastTime, clip->events.back().time);
            });
    });
    // Without a "length" the clip ends at its latest key or event.
    clip->length = lastTime;
    if (j.contains("length")) ctx.at("length", [&] {
        // A given length may cut off keys but not events: with keys up to 2 and an event at 1.5, a
        // length of 1.5 is accepted and 1 is refused.
        clip->length = readTime(j["length"], ctx);
        for (std::size_t i = 0; i < clip->events.size(); ++i)
            if (clip->events[i].time > clip->length)
                ctx.fail("event " + std::to_string(i) + " lies after the end of the clip");
    });
    // Checked only now, as the length may come from the keys, the events or "length" itself.
    if (clip->loop && clip->length <= 0)
        ctx.fail("a looping clip needs a length above 0 (give \"length\" or keys after time 0)");
    // Stable, so events at the same time keep their order in the file. Sorting comes after the
    // length check, whose message gives the event's index as written.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return clip;
}

}  // namespace fb
