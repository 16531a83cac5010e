# Writes the C++ file that defines fb::clipRecipeFingerprint(): a hash of every
# source file of the engine and the game, the build files, and the compiler
# and flags (BUILD_FLAGS). Run at build time:
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DBUILD_FLAGS=... -P scripts/clip_fingerprint.cmake
# The output is rewritten only when the hash changes, so an unchanged tree
# recompiles nothing.
set(patterns)
foreach(dir engine shell mechanics toys)
  foreach(ext cpp hpp h inc)
    list(APPEND patterns ${SOURCE_DIR}/${dir}/*.${ext})
  endforeach()
endforeach()
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${patterns})
list(APPEND files CMakeLists.txt scripts/clip_fingerprint.cmake)
list(SORT files)
set(listing "${BUILD_FLAGS}\n")
foreach(f IN LISTS files)
  file(SHA256 ${SOURCE_DIR}/${f} hash)
  string(APPEND listing "${f} ${hash}\n")
endforeach()
string(SHA256 fingerprint "${listing}")
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT
"// Made by scripts/clip_fingerprint.cmake at build time; never edit.
#include \"engine/audio/clip_fingerprint.hpp\"

std::string_view fb::clipRecipeFingerprint() { return \"${fingerprint}\"; }
" @ONLY)
