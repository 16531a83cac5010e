/*
 * Compiles a vertex and a fragment body behind a common header and links them into one GL program
 * owned by the object. Every failure deletes the GL objects made so far and throws with the
 * driver's log. A GL context must be current for each call, the destructor included.
 */
#include "engine/render/shader_program.hpp"

#include <epoxy/gl.h>

#include "engine/render/gl_context.hpp"

namespace fb {

namespace {

GLuint compile(std::string_view program, GLenum stage, const std::string& header, std::string_view body) {
    const GLuint s = glCreateShader(stage);
    // Restarts the line count after the header, so line numbers in the log refer to the body. The
    // header has to end in a newline, since a directive must start its own line.
    const std::string full = header + "#line 1\n" + std::string(body);
    const char* text = full.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        glDeleteShader(s);
        throw GlError("shader " + std::string(program) + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                      " does not compile: " + log);
    }
    return s;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string_view name, const std::string& header, std::string_view vertexBody,
                             std::string_view fragmentBody) {
    const GLuint vs = compile(name, GL_VERTEX_SHADER, header, vertexBody);
    GLuint fs = 0;
    // The vertex shader is a bare GL name that nothing else would release if the second compile
    // throws.
    try {
        fs = compile(name, GL_FRAGMENT_SHADER, header, fragmentBody);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // While attached, the shaders are only marked for deletion; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetProgramInfoLog(program_, sizeof log - 1, nullptr, log);
        // A constructor that throws gets no destructor call, so the program is deleted here.
        glDeleteProgram(program_);
        program_ = 0;
        throw GlError("shader " + std::string(name) + " does not link: " + log);
    }
}

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

int ShaderProgram::uniform(const char* name) const { return glGetUniformLocation(program_, name); }

void ShaderProgram::bindSampler(const char* name, int unit) {
    // glUniform1i writes to the program in use, so this must come first. The program stays bound
    // afterwards, and a name without an active uniform gives -1, which GL ignores.
    glUseProgram(program_);
    glUniform1i(uniform(name), unit);
}

}  // namespace fb
