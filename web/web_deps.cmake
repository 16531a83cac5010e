# The browser build's dependencies, as the same target names the desktop build
# gets from pkg-config and CMake packages. SDL2, Bullet and Box2D are the
# WebAssembly libraries scripts/web-setup.sh builds from Debian's sources;
# OpenAL and GLES come with emscripten; the header-only libraries are the
# host's, reached through a folder of links (never -I/usr/include itself,
# which would bring in the host's libc headers).
set(FIDGET_WEB_DEPS ${CMAKE_SOURCE_DIR}/build/web-deps CACHE PATH "Where scripts/web-setup.sh left the libraries")
set(_prefix ${FIDGET_WEB_DEPS}/prefix)
foreach(stamp libsdl2 bullet box2d)
  if(NOT EXISTS ${_prefix}/.${stamp}.built)
    message(FATAL_ERROR "${stamp} is not built for the browser yet: run scripts/web-setup.sh (or scripts/web.sh)")
  endif()
endforeach()

# The game throws and catches (bad scene data is a LoadError), so exceptions
# stay on everywhere; emscripten turns them off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The coroutine names come from std::experimental (see web/compat/coroutine).
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The toolchain's gaps (no <coroutine>, no floating-point to_chars, no
# libepoxy, no AL/alext.h) are filled by the headers in web/compat.
set(_compat ${CMAKE_SOURCE_DIR}/web/compat)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE ${_prefix}/include/SDL2 ${_prefix}/include)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${_prefix}/lib/libSDL2.a)
target_link_options(PkgConfig::SDL2 INTERFACE -sUSE_SDL=0)

add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_include_directories(PkgConfig::EPOXY SYSTEM INTERFACE ${_compat})

target_link_options(PkgConfig::EPOXY INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${_prefix}/include/bullet)
# Order matters for static archives: dynamics uses collision uses the maths.
target_link_libraries(PkgConfig::BULLET INTERFACE
  ${_prefix}/lib/libBulletDynamics.a ${_prefix}/lib/libBulletCollision.a ${_prefix}/lib/libLinearMath.a)

add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_options(PkgConfig::OPENAL INTERFACE -lopenal)

add_library(box2d::box2d INTERFACE IMPORTED)
target_include_directories(box2d::box2d SYSTEM INTERFACE ${_prefix}/include)
target_link_libraries(box2d::box2d INTERFACE ${_prefix}/lib/libbox2d.a)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${FIDGET_WEB_DEPS}/host-headers)
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${FIDGET_WEB_DEPS}/host-headers)
# The game runs on the browser's one thread.
add_library(Threads::Threads INTERFACE IMPORTED)

# The page preloads scenes at /scenes and assets (with the font) at /assets.
set(FIDGET_RUNTIME_SOURCE_DIR "")
set(FIDGET_RUNTIME_ASSET_DIR "/assets")
