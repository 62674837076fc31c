#pragma once
// A linked GLSL program built from sources behind a small prelude ("#version 330 core" here; the
// same bodies compile as GLSL ES 300 with a precision line). Built once: at once with Build, or
// on first use with Define then Ensure (a variant a run never draws with is never compiled).
//
// Linked programs are kept between runs where the driver can hand them out as binaries: with a
// folder set (SetBinaryFolder: the game's data folder), a program is read back from
// "<folder>/<key>.glprog", the key a hash of the driver (vendor, renderer, version) and the
// program's sources; any mismatch, damage (the file carries its length and checksum) or refusal
// by the driver compiles it afresh and writes the file again. Without a folder, or where the
// driver offers no binary format, every run compiles.
#include <cstdint>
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
    // Defined and not built or tried yet (Ensure would build it now).
    bool pending() const { return !id_ && !tried_ && vertex_ && fragment_; }
    unsigned id() const { return id_; }
    int Uniform(const char* name) const;
    // Whether Build took the program from the folder (else it compiled it).
    bool fromBinary() const { return fromBinary_; }

    // The folder linked programs are kept in between runs (made when missing); empty: none.
    static void SetBinaryFolder(const std::string& dir);
    static const std::string& binaryFolder();
    // The file a program of these sources is kept in under the folder ("" without a folder or a
    // context). Needs a current context (the driver is part of the key).
    static std::string BinaryPath(const char* vertexBody, const char* fragmentBody, const char* defines);
    // Programs built this run: read back from the folder, and compiled.
    static int binariesLoaded();
    static int compiled();

private:
    bool LoadBinary(const std::string& path);
    void SaveBinary(const std::string& path) const;

    unsigned id_ = 0;
    bool fromBinary_ = false;
    const char* name_ = nullptr;
    const char* vertex_ = nullptr;
    const char* fragment_ = nullptr;
    const char* defines_ = "";
    bool tried_ = false;
};

}  // namespace engine
