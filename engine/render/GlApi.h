#pragma once

// The one place that knows which GL the renderer talks to: OpenGL 3.3 core on the desktop,
// OpenGL ES 3.0 (WebGL 2) in the browser. The draw code is the same on both; what differs is
// named here.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace engine::gl {

#ifdef __EMSCRIPTEN__
// GLSL ES wants a default precision for floats in fragment shaders; high precision keeps the
// lighting and fog the same as on the desktop.
inline constexpr const char* SHADER_DIALECT = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
// ES 3.0 has no BGRA: the scene's target is sized RGBA.
inline constexpr GLint SCENE_TARGET_INTERNAL_FORMAT = GL_RGBA8;
inline constexpr GLenum SCENE_TARGET_FORMAT = GL_RGBA;
inline constexpr bool ES = true;
#else
inline constexpr const char* SHADER_DIALECT = "#version 330 core\n";
// Unsized RGBA given as BGRA bytes: the window's own byte order, which software GL needs for its
// quick copy (a sized GL_RGBA8 would be stored the other way round).
inline constexpr GLint SCENE_TARGET_INTERNAL_FORMAT = GL_RGBA;
inline constexpr GLenum SCENE_TARGET_FORMAT = GL_BGRA;
inline constexpr bool ES = false;
#endif

}  // namespace engine::gl
