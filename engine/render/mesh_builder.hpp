#pragma once
// Assembles a MeshData from patches of vertices and triangles.
//
// A patch is one smooth surface: inside it, vertices that land on exactly the
// same position (a seam column, a pole, the edge between two faces of a
// rounded box) are welded so they share one normal. Different patches never
// weld, which is how a hard edge (a cylinder's cap rim) stays crisp; their
// shared positions still close the surface.
//
// Blend shapes are collected as full-length position deltas; build() works
// out each shape's normal deltas by recomputing the smooth normals of the
// target shape, and stores shapes that touch few vertices sparsely.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/mesh_data.hpp"

namespace fb {

class MeshBuilder {
public:
    // Starts a new smooth patch; vertices added from now on belong to it.
    void beginPatch();

    // `weldable` false keeps a vertex out of welding, for the corners of a
    // pointed tip whose triangles should each keep their own normal.
    std::uint32_t addVertex(const Vec3& position, const Vec2& uv, bool weldable = true);
    // Counter-clockwise seen from outside. Triangles whose corners coincide
    // (next to a pole) are dropped.
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // a, b, c, d counter-clockwise; split along a–c.
    void addQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

    std::size_t vertexCount() const { return positions_.size(); }
    const Vec3& position(std::uint32_t v) const { return positions_[v]; }

    // A new blend shape with all deltas zero; returns its index.
    std::size_t addBlendShape(std::string name);
    void setDelta(std::size_t shape, std::uint32_t vertex, const Vec3& delta);
    const Vec3& delta(std::size_t shape, std::uint32_t vertex) const;

    MeshData build() const;

private:
    std::vector<Vec3> positions_;
    std::vector<Vec2> uvs_;
    std::vector<std::int32_t> patchOf_;  // -1: never welded
    std::vector<std::uint32_t> indices_;
    std::int32_t patch_ = 0;
    struct Shape {
        std::string name;
        std::vector<Vec3> deltas;
    };
    std::vector<Shape> shapes_;
};

}  // namespace fb
