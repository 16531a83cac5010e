// In the browser the GL entry points come straight from the GLES 3.0 headers
// (WebGL2), so the two calls the engine makes into libepoxy are answered
// here: the context is always OpenGL ES, version 3.0.
#pragma once
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#ifndef GL_FRAMEBUFFER_SRGB
// Desktop only; the engine never enables it on a GLES context.
#define GL_FRAMEBUFFER_SRGB 0x8DB9
#endif

static inline bool epoxy_is_desktop_gl(void) { return false; }
static inline int epoxy_gl_version(void) { return 30; }
