// Shader programs for the OpenGL renderer: compile and link a vertex and a fragment stage, with the
// driver's message in the log when either fails (the pass that asked then draws nothing).
#pragma once

#include <epoxy/gl.h>

namespace engine {

class Log;

// A linked program, or 0 with one log line naming `name` and the compiler's message.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource, Log& log);

}  // namespace engine
