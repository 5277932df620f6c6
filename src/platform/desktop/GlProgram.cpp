/*
 * Compiles a vertex and a fragment shader, links them into one program and sends uniform values to
 * it. A failed step is logged with the driver's message, and the id is stored only after a good
 * link. The setters write to whichever program is current, so use() must come before set().
 */
#include "platform/desktop/GlProgram.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"

namespace quellix::platform {

namespace {

// Returns 0 after deleting the shader object when compilation fails, so the caller only has to
// clean up the other stage.
GLuint compile(Log& log, const std::string& name, GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log.write("Renderer: shader \"" + name + "\" (" + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                  ") does not compile: " + buf);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(Log& log, const std::string& name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = compile(log, name, GL_VERTEX_SHADER, vertexSource);
    // Compiled even if the vertex stage failed, so one run logs the errors of both.
    GLuint fs = compile(log, name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Shaders attached to a program are only marked here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        log.write("Renderer: shader \"" + name + "\" does not link: " + buf);
        glDeleteProgram(p);
        return false;
    }
    id_ = p;
    return true;
}

void GlProgram::use() const { glUseProgram(id_); }

// A name that is not found is remembered as -1 too, and GL ignores writes to -1. Ask only after
// build(), or that -1 sticks.
int GlProgram::location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    const int loc = id_ ? glGetUniformLocation(id_, uniform) : -1;
    locations_.emplace(uniform, loc);
    return loc;
}

void GlProgram::set(const char* u, int v) { glUniform1i(location(u), v); }
void GlProgram::set(const char* u, float v) { glUniform1f(location(u), v); }
void GlProgram::set(const char* u, const Vec2& v) { glUniform2fv(location(u), 1, glm::value_ptr(v)); }
void GlProgram::set(const char* u, const Vec3& v) { glUniform3fv(location(u), 1, glm::value_ptr(v)); }
void GlProgram::set(const char* u, const Vec4& v) { glUniform4fv(location(u), 1, glm::value_ptr(v)); }
void GlProgram::set(const char* u, const Mat4& m) { glUniformMatrix4fv(location(u), 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace quellix::platform
