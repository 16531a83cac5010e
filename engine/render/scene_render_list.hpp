#pragma once
// Turns the active scene into the frame's RenderList, on the CPU only: the
// main camera, the key light, the scene's backdrop and ambient, every live
// mesh renderer with its world placement and own geometry, and every live
// particle as a billboard. Screen quads (the UI) are the caller's to add.
//
// Objects that are inactive in the hierarchy and disabled renderers are left
// out. The list is cleared first and keeps its capacity, so a steady scene
// allocates nothing from one frame to the next.
#include "engine/core/math.hpp"
#include "engine/render/render_list.hpp"

namespace fb {

class Scene;

// `screen` is the size in pixels of the picture being drawn (its aspect ratio
// shapes the camera).
void fillRenderList(Scene& scene, Vec2 screen, RenderList& list);

// The view when a scene has no camera: from 10 units in front of the origin.
RenderCamera defaultRenderCamera(Vec2 screen);

}  // namespace fb
