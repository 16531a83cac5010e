/*
 * Boils a RenderList down to one 64-bit number, so that equal lists give equal numbers within a
 * run. frameSignature() feeds camera, lighting and then each list of drawn things to a Hasher,
 * whose overloads break every value down to bytes. The order of fields and items counts, and
 * meshes and textures enter by address, not by content.
 */
#include "engine/render/frame_signature.hpp"

#include <cstring>

namespace fb {

namespace {

// FNV-1a over the values a frame is drawn from, field by field (never over
// whole structs, whose padding bytes are not part of their value).
class Hasher {
public:
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        // The multiplication follows the xor, so each byte's effect depends on its place. Overflow
        // simply wraps, as unsigned arithmetic does.
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001b3ull;
    }
    void add(float v) {
        if (v == 0) v = 0;  // -0 and 0 look the same
        bytes(&v, sizeof v);
    }
    void add(std::uint64_t v) { bytes(&v, sizeof v); }
    void add(bool v) { add(std::uint64_t(v)); }
    // Takes the raw pointers from get(): C++ prefers the conversion to const void* over the one to
    // bool, so the address is hashed and not just whether it is null.
    void add(const void* p) { add(std::uint64_t(reinterpret_cast<std::uintptr_t>(p))); }
    void add(const Vec2& v) { add(v.x), add(v.y); }
    void add(const Vec3& v) { add(v.x), add(v.y), add(v.z); }
    void add(const Vec4& v) { add(v.x), add(v.y), add(v.z), add(v.w); }
    void add(const Color& c) { add(c.r), add(c.g), add(c.b), add(c.a); }
    void add(const Mat4& m) {
        for (int c = 0; c < 4; ++c) add(Vec4(m[c]));
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace

std::uint64_t frameSignature(const RenderList& list) {
    Hasher h;
    h.add(list.camera.view), h.add(list.camera.projection);
    const KeyLight& l = list.light;
    h.add(l.direction), h.add(l.color), h.add(l.intensity), h.add(l.shadows), h.add(l.shadowSoftness),
        h.add(l.shadowStrength);
    h.add(list.ambient.sky), h.add(list.ambient.ground), h.add(list.ambient.intensity);
    h.add(list.backdrop.top), h.add(list.backdrop.bottom);

    // Each list's length goes in ahead of its entries, so the border between two lists is part of
    // the hash.
    h.add(std::uint64_t(list.items.size()));
    for (const DrawItem& d : list.items) {
        h.add(d.mesh.get()), h.add(d.instance.get());
        // An instance can keep its address while its revision differs, so both are hashed. A null
        // instance has only its null address added.
        if (d.instance) h.add(d.instance->revision());
        h.add(d.model);
        const Material& m = d.material;
        h.add(m.baseColor), h.add(m.roughness), h.add(m.texture.get()), h.add(m.transparent), h.add(m.castsShadow),
            h.add(m.shadowCatcher), h.add(m.doubleSided);
    }
    h.add(std::uint64_t(list.billboards.size()));
    for (const Billboard& b : list.billboards) h.add(b.position), h.add(b.size), h.add(b.color), h.add(b.additive);
    h.add(std::uint64_t(list.screenQuads.size()));
    for (const ScreenQuad& q : list.screenQuads) {
        h.add(q.min), h.add(q.max), h.add(q.color), h.add(std::uint64_t(q.shape)), h.add(q.cornerRadius),
            h.add(q.thickness), h.add(q.rotation), h.add(q.texture.get()), h.add(q.uv), h.add(q.visibleMin),
            h.add(q.visibleMax), h.add(q.clipMin), h.add(q.clipMax), h.add(q.fillAmount), h.add(q.fillStart),
            h.add(q.fillClockwise);
    }
    return h.value();
}

}  // namespace fb
