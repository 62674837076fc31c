#pragma once
// A linked GLSL program built from sources behind a small prelude ("#version 330 core" here; the
// same bodies compile as GLSL ES 300 with a precision line). Built once: at once with Build, or
// on first use with Define then Ensure (a variant a run never draws with is never compiled).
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
    // Keeps the sources (static strings) for Ensure, which builds on its first call; a failure
    // is logged once and Ensure stays false.
    void Define(const char* name, const char* vertexBody, const char* fragmentBody, const char* defines = "");
    bool Ensure();
    bool built() const { return id_ != 0; }
    unsigned id() const { return id_; }
    int Uniform(const char* name) const;

private:
    unsigned id_ = 0;
    const char* name_ = nullptr;
    const char* vertex_ = nullptr;
    const char* fragment_ = nullptr;
    const char* defines_ = "";
    bool tried_ = false;
};

}  // namespace engine
