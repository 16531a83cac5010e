#pragma once
// GPU copies of the meshes, mesh instances and images a renderer has drawn,
// keyed by the CPU object. A shared mesh is uploaded once; an instance's
// positions and normals are uploaded again only when its revision moves on
// (a blend weight changed, a behaviour rewrote its vertices). Entries whose CPU
// object is gone are dropped by collect().
//
// Needs a current GL context; used by GlRenderer only.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/image.hpp"
#include "engine/render/mesh_data.hpp"
#include "engine/render/mesh_instance.hpp"

namespace fb {

struct GpuGeometry {
    unsigned vao = 0;
    int indexCount = 0;
    Bounds bounds;  // in the mesh's own space
};

struct GpuCacheCounters {
    std::uint64_t meshUploads = 0;
    std::uint64_t instanceUploads = 0;
    std::uint64_t textureUploads = 0;
};

class GpuCache {
public:
    GpuCache() = default;
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    const GpuGeometry& mesh(const MeshPtr& mesh);
    const GpuGeometry& instance(const std::shared_ptr<const MeshInstance>& instance);
    unsigned texture(const ImagePtr& image);

    // Deletes what belongs to CPU objects that no longer exist.
    void collect();

    const GpuCacheCounters& counters() const { return counters_; }
    std::size_t meshCount() const { return meshes_.size(); }
    std::size_t instanceCount() const { return instances_.size(); }
    std::size_t textureCount() const { return textures_.size(); }

private:
    struct MeshEntry {
        std::weak_ptr<const MeshData> source;
        GpuGeometry geometry;
        unsigned surfaceBuffer = 0;    // positions and normals
        unsigned attributeBuffer = 0;  // uvs and colours
        unsigned indexBuffer = 0;
    };
    struct InstanceEntry {
        std::weak_ptr<const MeshInstance> source;
        GpuGeometry geometry;
        unsigned surfaceBuffer = 0;
        std::uint64_t revision = 0;
    };
    struct TextureEntry {
        std::weak_ptr<const Image> source;
        unsigned texture = 0;
    };

    MeshEntry& meshEntry(const MeshPtr& mesh);
    void upload(InstanceEntry& e, const MeshInstance& inst);
    static void release(MeshEntry& e);
    static void release(InstanceEntry& e);
    static void release(TextureEntry& e);

    std::unordered_map<const MeshData*, MeshEntry> meshes_;
    std::unordered_map<const MeshInstance*, InstanceEntry> instances_;
    std::unordered_map<const Image*, TextureEntry> textures_;
    GpuCacheCounters counters_;
};

}  // namespace fb
