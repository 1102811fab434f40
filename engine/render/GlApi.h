#pragma once

// The one place that knows which GL the renderer talks to: OpenGL 3.3 core on the desktop,
// OpenGL ES 3.0 (WebGL 2) in the browser. The draw code is the same on both; what differs is
// named here.
#include <string_view>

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

// A vertex program shared by many fragment programs through pipeline objects (GL 4.1, or
// ARB_separate_shader_objects on 3.3): software GL compiles a program's vertex stage at its first
// draw, and one stage for every variant is one compile. WebGL 2 has no pipelines; there each
// variant links a vertex stage of its own.
#ifdef __EMSCRIPTEN__
inline bool HasSeparateStages() { return false; }
inline void MarkSeparable(GLuint) {}
inline GLuint CreatePipeline(GLuint, GLuint) { return 0; }
inline void BindPipeline(GLuint) {}
inline void DeletePipeline(GLuint) {}
inline void TargetStage(GLuint, GLuint) {}
#else
inline bool HasSeparateStages() {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major > 4 || (major == 4 && minor >= 1)) return true;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name && std::string_view(name) == "GL_ARB_separate_shader_objects") return true;
    }
    return false;
}
// Before linking: the program is one stage of a pipeline.
inline void MarkSeparable(GLuint program) { glProgramParameteri(program, GL_PROGRAM_SEPARABLE, GL_TRUE); }
inline GLuint CreatePipeline(GLuint vertex, GLuint fragment) {
    GLuint pipeline = 0;
    glGenProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vertex);
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, fragment);
    return pipeline;
}
// A current program would hide the pipeline.
inline void BindPipeline(GLuint pipeline) {
    glUseProgram(0);
    glBindProgramPipeline(pipeline);
}
inline void DeletePipeline(GLuint pipeline) { glDeleteProgramPipelines(1, &pipeline); }
// Where the glUniform calls that follow go.
inline void TargetStage(GLuint pipeline, GLuint program) { glActiveShaderProgram(pipeline, program); }
#endif

}  // namespace engine::gl
