/*
 * Turns two GLSL sources into a linked program, with 0 as the failure value all the way through.
 * BuildProgram compiles the vertex stage, then the fragment stage, then links; the first failure
 * is logged, releases what was made so far and ends the build. A current GL context is required.
 */
#include "platform/render/gl_shader.h"

#include <string>

#include "platform/core/log.h"

namespace engine {
namespace {

GLuint Compile(const char* name, GLenum stage, const char* source, Log& log) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char message[1024] = {};
    glGetShaderInfoLog(shader, sizeof message - 1, nullptr, message);
    log.Write(std::string("renderer: the ") + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
              " shader of " + name + " does not compile: " + message);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource, Log& log) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource, log);
    // Skipped when the vertex stage failed, so a failed build writes one log message, not two.
    GLuint fs = vs ? Compile(name, GL_FRAGMENT_SHADER, fragmentSource, log) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL only marks an attached shader for deletion and frees it with the program, so deleting the
    // program is enough on the failure path below.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    char message[1024] = {};
    glGetProgramInfoLog(program, sizeof message - 1, nullptr, message);
    log.Write(std::string("renderer: the program ") + name + " does not link: " + message);
    glDeleteProgram(program);
    return 0;
}

}  // namespace engine
