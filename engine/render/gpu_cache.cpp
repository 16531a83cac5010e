/*
 * Turns CPU meshes, mesh instances and images into OpenGL buffers, vertex arrays and textures on
 * first request, and returns the stored copy after that. Each lookup starts from the object's
 * address, then checks through a weak pointer that the same object still lives there; a stale
 * entry is released and built anew. An instance first goes through the base mesh's entry and
 * borrows its attribute and index buffers, then refreshes its own vertices when its revision
 * differs. GL names are freed only by the release functions, so they run before an entry is erased
 * or the maps die.
 */
#include "engine/render/gpu_cache.hpp"

#include <epoxy/gl.h>

#include <cmath>
#include <vector>

#include "engine/render/color_space.hpp"

namespace fb {

namespace {

// Two pointers share an owner when neither orders before the other. The weak pointer in an entry
// keeps its control block alive even after the object is gone, so a new object at the same address
// has a different block and cannot pass for the old one.
template <class A, class B>
bool sameOwner(const std::weak_ptr<A>& a, const std::shared_ptr<B>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// Seeds both corners with the first point, so no sentinel values leak into the result: (1,5,0) and
// (3,2,0) give min (1,2,0) and max (3,5,0). No points give a default Bounds.
Bounds boundsOf(std::span<const Vec3> ps) {
    if (ps.empty()) return {};
    Bounds b{ps[0], ps[0]};
    for (const Vec3& p : ps) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

// Packs six floats per vertex, position then normal, in the layout bindSurface describes. There
// must be at least as many normals as positions, since the count comes from positions alone. The
// resize lets a reused vector shrink or grow to the exact size.
void interleave(std::span<const Vec3> positions, std::span<const Vec3> normals, std::vector<float>& out) {
    out.resize(positions.size() * 6);
    float* o = out.data();
    for (std::size_t i = 0; i < positions.size(); ++i, o += 6) {
        o[0] = positions[i].x;
        o[1] = positions[i].y;
        o[2] = positions[i].z;
        o[3] = normals[i].x;
        o[4] = normals[i].y;
        o[5] = normals[i].z;
    }
}

// Records attributes 0 and 1 in whichever vertex array is bound, so the caller binds that first.
// The stride is 24 bytes, with the normal 12 bytes in.
void bindSurface(unsigned buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
}

// uvs, then colours when the mesh has them; a missing colour reads as white
// (the constant attribute value the renderer sets once).
void bindAttributes(unsigned buffer, bool hasColors, std::size_t vertexCount) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    if (hasColors) {
        glEnableVertexAttribArray(3);
        // Colours follow the whole uv block rather than alternating with it: with 100 vertices
        // they start at byte 800.
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                              reinterpret_cast<void*>(vertexCount * 2 * sizeof(float)));
    } else {
        glDisableVertexAttribArray(3);
    }
}

}  // namespace

// The entries hold plain GL names with no destructors of their own, so they are deleted here while
// the context is still current.
GpuCache::~GpuCache() {
    for (auto& [k, e] : meshes_) release(e);
    for (auto& [k, e] : instances_) release(e);
    for (auto& [k, e] : textures_) release(e);
}

// Finds or builds the entry for a shared mesh. The map is keyed by address, so a changed mesh
// behind the same pointer is not uploaded again. The returned reference survives later insertions
// and rehashing, but not the erasure of its entry.
GpuCache::MeshEntry& GpuCache::meshEntry(const MeshPtr& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) {
        if (sameOwner(it->second.source, mesh)) return it->second;
        // The address was freed and reused by another mesh.
        release(it->second);
        // The stale entry has to go before the emplace below, which would otherwise keep it and
        // drop the new one.
        meshes_.erase(it);
    }
    const MeshData& m = *mesh;
    MeshEntry e;
    e.source = mesh;
    e.geometry.indexCount = static_cast<int>(m.indices.size());
    e.geometry.bounds = boundsOf(m.positions);

    std::vector<float> surface;
    interleave(m.positions, m.normals, surface);
    const std::size_t n = m.vertexCount();
    // Starts with zeros, so a vertex without a uv reads (0,0); uvs beyond the vertex count are
    // ignored.
    std::vector<float> attributes(n * 2, 0.0f);
    for (std::size_t i = 0; i < m.uvs.size() && i < n; ++i) {
        attributes[i * 2] = m.uvs[i].x;
        attributes[i * 2 + 1] = m.uvs[i].y;
    }
    // Colours count only when there is exactly one per vertex; any other number is treated as
    // none.
    const bool hasColors = m.colors.size() == n && n > 0;
    // Vertex colours get no sRGB decoding from GL, unlike the textures below, so they are made
    // linear here. Alpha is linear already.
    if (hasColors)
        for (const Color& c : m.colors)
            attributes.insert(attributes.end(), {srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b), c.a});

    glGenVertexArrays(1, &e.geometry.vao);
    glBindVertexArray(e.geometry.vao);
    glGenBuffers(1, &e.surfaceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, e.surfaceBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(surface.size() * sizeof(float)), surface.data(), GL_STATIC_DRAW);
    bindSurface(e.surfaceBuffer);
    glGenBuffers(1, &e.attributeBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, e.attributeBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(attributes.size() * sizeof(float)), attributes.data(), GL_STATIC_DRAW);
    bindAttributes(e.attributeBuffer, hasColors, n);
    glGenBuffers(1, &e.indexBuffer);
    // The index buffer binding is part of the vertex array's state, so this must happen while the
    // array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(std::uint32_t)), m.indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    ++counters_.meshUploads;
    return meshes_.emplace(mesh.get(), std::move(e)).first->second;
}

const GpuGeometry& GpuCache::mesh(const MeshPtr& mesh) { return meshEntry(mesh).geometry; }

// Returns geometry that matches the instance's current revision, building the vertex array on
// first use and uploading vertices only when the revisions differ.
const GpuGeometry& GpuCache::instance(const std::shared_ptr<const MeshInstance>& inst) {
    auto it = instances_.find(inst.get());
    if (it != instances_.end() && !sameOwner(it->second.source, inst)) {
        release(it->second);
        instances_.erase(it);
        it = instances_.end();
    }
    if (it == instances_.end()) {
        // The instance shares the rest mesh's uvs, colours and triangles and
        // owns only its positions and normals.
        const MeshEntry& base = meshEntry(inst->base());
        InstanceEntry e;
        e.source = inst;
        e.geometry.indexCount = base.geometry.indexCount;
        glGenVertexArrays(1, &e.geometry.vao);
        glBindVertexArray(e.geometry.vao);
        glGenBuffers(1, &e.surfaceBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, e.surfaceBuffer);
        // Reserves storage only; the upload below fills it before the geometry is returned.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(inst->vertexCount() * 6 * sizeof(float)), nullptr, GL_DYNAMIC_DRAW);
        bindSurface(e.surfaceBuffer);
        // The colour test has to agree with the one in meshEntry, and the vertex count with the
        // base mesh's, because the colour offset points into the base's buffer.
        bindAttributes(base.attributeBuffer, inst->rest().colors.size() == inst->vertexCount(), inst->vertexCount());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, base.indexBuffer);
        glBindVertexArray(0);
        // The complement differs from the revision in every bit, so the comparison below cannot
        // match by chance, even at revision 0.
        e.revision = ~inst->revision();  // forces the first upload
        it = instances_.emplace(inst.get(), std::move(e)).first;
    }
    InstanceEntry& e = it->second;
    if (e.revision != inst->revision()) upload(e, *inst);
    return e.geometry;
}

// Rewrites the vertices and recomputes the bounds, as moved vertices may leave the old box. The
// vertex array needs no rebinding: it refers to the buffer by name, which stays the same when the
// storage is replaced.
void GpuCache::upload(InstanceEntry& e, const MeshInstance& inst) {
    // Kept between calls so that instances uploaded every frame reuse its memory.
    static thread_local std::vector<float> scratch;
    const auto positions = inst.positions();
    interleave(positions, inst.normals(), scratch);
    e.geometry.bounds = boundsOf(positions);
    glBindBuffer(GL_ARRAY_BUFFER, e.surfaceBuffer);
    // Orphaning the old storage lets the driver keep drawing last frame's copy.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch.size() * sizeof(float)), scratch.data(), GL_DYNAMIC_DRAW);
    e.revision = inst.revision();
    ++counters_.instanceUploads;
}

unsigned GpuCache::texture(const ImagePtr& image) {
    auto it = textures_.find(image.get());
    if (it != textures_.end()) {
        if (sameOwner(it->second.source, image)) return it->second.texture;
        release(it->second);
        textures_.erase(it);
    }
    TextureEntry e;
    e.source = image;
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The sRGB format makes sampling return linear colour, with alpha left as it is.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->pixels.data());
    // The minifying filter below reads mipmaps; without them the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    ++counters_.textureUploads;
    return textures_.emplace(image.get(), std::move(e)).first->second.texture;
}

// An entry goes once no shared pointer to its source remains. Erasing returns the next iterator,
// so the loops step forward themselves only when they keep an entry.
void GpuCache::collect() {
    for (auto it = instances_.begin(); it != instances_.end();)
        if (it->second.source.expired()) {
            release(it->second);
            it = instances_.erase(it);
        } else {
            ++it;
        }
    for (auto it = meshes_.begin(); it != meshes_.end();)
        if (it->second.source.expired()) {
            release(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    for (auto it = textures_.begin(); it != textures_.end();)
        if (it->second.source.expired()) {
            release(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
}

void GpuCache::release(MeshEntry& e) {
    glDeleteVertexArrays(1, &e.geometry.vao);
    const GLuint buffers[3] = {e.surfaceBuffer, e.attributeBuffer, e.indexBuffer};
    glDeleteBuffers(3, buffers);
}

// Leaves the attribute and index buffers alone: they belong to the base mesh's entry and other
// instances may draw from them.
void GpuCache::release(InstanceEntry& e) {
    glDeleteVertexArrays(1, &e.geometry.vao);
    glDeleteBuffers(1, &e.surfaceBuffer);
}

void GpuCache::release(TextureEntry& e) { glDeleteTextures(1, &e.texture); }

}  // namespace fb
