#pragma once
// A fingerprint of everything a frame shows, so that a window can leave the
// screen as it is when nothing on it changed (most of a fidget toy's life: the
// toy waits for a finger). It covers the camera, the lights and backdrop,
// every mesh drawn (which mesh, its own geometry's revision, where, in what
// material), every particle and every screen quad of the UI. Meshes and
// pictures are immutable once shared, so their addresses stand for their
// content; an object's own geometry carries a revision that counts its edits.
#include <cstdint>

#include "engine/render/render_list.hpp"

namespace fb {

std::uint64_t frameSignature(const RenderList& list);

}  // namespace fb
