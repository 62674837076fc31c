#include "engine/render/GlProgram.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Desktop GL 3.3 core, or GLSL ES 3.00 on an OpenGL ES 3.0 context (a phone's), which needs
// every precision said: high for positions, depths and the fog's arithmetic, as on the desktop.
const char* kPrelude = "#version 330 core\n";
const char* kPreludeEs =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision mediump sampler2D;\n"
    "precision highp sampler2DShadow;\n";

GLuint CompileStage(const char* name, GLenum type, const char* defines, const char* body) {
    GLuint s = glCreateShader(type);
    const char* srcs[3] = {epoxy_is_desktop_gl() ? kPrelude : kPreludeEs, defines, body};
    glShaderSource(s, 3, srcs, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("Renderer: shader ") + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " failed to compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlProgram::~GlProgram() {
    if (id_ && SDL_GL_GetCurrentContext()) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* name, const char* vertexBody, const char* fragmentBody, const char* defines) {
    GLuint vs = CompileStage(name, GL_VERTEX_SHADER, defines, vertexBody);
    GLuint fs = CompileStage(name, GL_FRAGMENT_SHADER, defines, fragmentBody);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        Log::Error(std::string("Renderer: shader ") + name + " failed to link: " + log);
        glDeleteProgram(id_);
        id_ = 0;
        return false;
    }
    return true;
}

void GlProgram::Define(const char* name, const char* vertexBody, const char* fragmentBody, const char* defines) {
    name_ = name;
    vertex_ = vertexBody;
    fragment_ = fragmentBody;
    defines_ = defines;
}

bool GlProgram::Ensure() {
    if (id_) return true;
    if (tried_ || !vertex_ || !fragment_) return false;
    tried_ = true;
    return Build(name_, vertex_, fragment_, defines_);
}

int GlProgram::Uniform(const char* name) const { return id_ ? glGetUniformLocation(id_, name) : -1; }

}  // namespace engine
