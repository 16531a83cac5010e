#pragma once
// The renderer's shader bodies, written once for GL 3.3 core and GLES 3.0;
// GlContext::shaderHeader() supplies the version line in front of them.
//
// Vertex attribute locations shared by the mesh programs:
//   0 position, 1 normal, 2 uv, 3 colour (linear RGBA).
#include <string_view>

namespace fb::shaders {

// Lit meshes: key light with a soft shadow, hemisphere ambient, wrap diffuse
// and a gentle normalised Blinn-Phong highlight; also the shadow catcher.
extern const std::string_view meshVertex;
extern const std::string_view meshFragment;

// Depth only, from the key light.
extern const std::string_view shadowVertex;
extern const std::string_view shadowFragment;

// A full-screen triangle with the vertical backdrop gradient.
extern const std::string_view backdropVertex;
extern const std::string_view backdropFragment;

// Camera-facing particle sprites, one instance each.
extern const std::string_view billboardVertex;
extern const std::string_view billboardFragment;

// Screen-space rounded rectangles, ellipses and textured rectangles.
extern const std::string_view screenQuadVertex;
extern const std::string_view screenQuadFragment;

// Copies the finished picture to a window.
extern const std::string_view presentVertex;
extern const std::string_view presentFragment;

}  // namespace fb::shaders
