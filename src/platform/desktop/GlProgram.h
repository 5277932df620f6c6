#pragma once
// A linked GLSL program with its uniform locations looked up once. Compile and link
// errors are log lines (with the driver's message); a failed program has id 0 and
// draws nothing rather than crashing.
#include <string>
#include <unordered_map>

#include "platform/core/Math.h"

namespace quellix::platform {

class Log;

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool build(Log& log, const std::string& name, const char* vertexSource, const char* fragmentSource);
    unsigned id() const { return id_; }
    bool valid() const { return id_ != 0; }
    void use() const;

    int location(const char* uniform);
    void set(const char* uniform, int v);
    void set(const char* uniform, float v);
    void set(const char* uniform, const Vec2& v);
    void set(const char* uniform, const Vec3& v);
    void set(const char* uniform, const Vec4& v);
    void set(const char* uniform, const Mat4& m);

private:
    unsigned id_ = 0;
    std::unordered_map<const char*, int> locations_;  // keyed by the literal's address
};

}  // namespace quellix::platform
