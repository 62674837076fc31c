#pragma once
// A linked GLSL program built from sources behind a small prelude ("#version 330 core" here; the
// same bodies compile as GLSL ES 300 with a precision line). Compiled once at start-up.
#include <string>

namespace engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False (with the compiler's message logged) when a stage fails to compile or link.
    // `defines` ("#define LIT\n...") goes between the prelude and the bodies.
    bool Build(const char* name, const char* vertexBody, const char* fragmentBody, const char* defines = "");
    unsigned id() const { return id_; }
    int Uniform(const char* name) const;

private:
    unsigned id_ = 0;
};

}  // namespace engine
