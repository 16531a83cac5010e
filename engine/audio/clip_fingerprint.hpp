#pragma once
// Names the build a baked clip pack must come from. It is a hash of every
// source file of the engine and the game, the build files and the compiler
// and its flags, worked out at build time (scripts/clip_fingerprint.cmake):
// whatever could change a synthesized sample changes it, so a pack from an
// older build is never mistaken for this one's.
#include <string_view>

namespace fb {

std::string_view clipRecipeFingerprint();

}  // namespace fb
