/*
 * Turns shader sources into a linked program, taking a stored driver binary when one matches and
 * compiling otherwise. Build works out the file path, tries LoadBinary, and on a miss compiles,
 * links and passes the result to SaveBinary; Define and Ensure put the same work off until first
 * use. A hash of driver and sources serves both as file name and as a check inside the file. The
 * folder and the two counters are shared by all programs, so the folder has to be set before the
 * builds that are to use it.
 */
#include "engine/render/GlProgram.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StartupTrace.h"

namespace engine {
namespace {
// Desktop GL 3.3 core, or GLSL ES 3.00 on an OpenGL ES 3.0 context (a phone's), which needs
// every precision said: high for positions, depths and the fog's arithmetic, as on the desktop.
// SCREEN_LINEAR marks values drawn flat on the screen (w is 1): interpolated without the
// perspective step where the language has the qualifier (GLSL ES 3.00 has none).
const char* kPrelude = "#version 330 core\n#define SCREEN_LINEAR noperspective\n";
const char* kPreludeEs =
    "#version 300 es\n"
    "#define SCREEN_LINEAR\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision mediump sampler2D;\n"
    "precision highp sampler2DShadow;\n";

GLuint CompileStage(const char* name, GLenum type, const char* defines, const char* body) {
    GLuint s = glCreateShader(type);
    // GL joins the three strings in order; the prelude goes first because #version must precede
    // the rest of the source.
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

std::string& Folder() {
    // A function-local static is constructed on first call, so it is ready even if another file's
    // static initialiser asks for it.
    static std::string dir;
    return dir;
}
int loadedCount = 0;
int compiledCount = 0;

// 64-bit FNV-1a, chained over several strings.
uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
// The extra zero byte marks where a string ends, so "ab" then "c" hashes differently from "a" then
// "bc". Null counts as an empty string.
uint64_t Fnv(uint64_t h, const char* s) { return Fnv(Fnv(h, s ? s : "", s ? std::strlen(s) : 0), "\0", 1); }
constexpr uint64_t kFnvStart = 1469598103934665603ull;

const char* GlString(GLenum what) {
    const char* s = reinterpret_cast<const char*>(glGetString(what));
    return s ? s : "";
}

bool DriverOffersBinaries() {
    // The version is major * 10 + minor, so 41 is GL 4.1, where program binaries became core.
    if (!epoxy_has_gl_extension("GL_ARB_get_program_binary") && epoxy_gl_version() < 41) return false;
    GLint formats = 0;
    // A driver may expose the calls and still list no formats, in which case there is nothing to
    // store.
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

// The file: a header, then the driver's binary.
struct BinaryHeader {
    // LoadBinary compares this with a default-built header, so changing the value makes it turn
    // down the files written before.
    char magic[8] = {'Q', 'F', 'P', 'R', 'O', 'G', '0', '1'};
    uint64_t key = 0;
    uint32_t format = 0;
    uint32_t length = 0;
    // Covers only the binary that follows, not the header.
    uint64_t checksum = 0;
};
// 64 MiB, applied on both reading and writing; on reading it limits the allocation made before the
// checksum can be tested.
constexpr uint32_t kMaxBinary = 64u << 20;

uint64_t KeyOf(const char* vertexBody, const char* fragmentBody, const char* defines) {
    uint64_t h = kFnvStart;
    // The driver strings are part of the key because a binary is only good for the driver that
    // made it; an update gives a new key and so a new file name.
    for (GLenum what : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) h = Fnv(h, GlString(what));
    for (const char* src : {kPrelude, defines, vertexBody, fragmentBody}) h = Fnv(h, src);
    return h;
}
}  // namespace

void GlProgram::SetBinaryFolder(const std::string& dir) { Folder() = dir; }
const std::string& GlProgram::binaryFolder() { return Folder(); }
int GlProgram::binariesLoaded() { return loadedCount; }
int GlProgram::compiled() { return compiledCount; }

std::string GlProgram::BinaryPath(const char* vertexBody, const char* fragmentBody, const char* defines) {
    // The context test must come before DriverOffersBinaries, which makes GL calls. An empty path
    // tells Build to neither load nor save.
    if (Folder().empty() || !SDL_GL_GetCurrentContext() || !DriverOffersBinaries()) return "";
    char name[32];
    // Padded to 16 hex digits, so key 0x1a gives 000000000000001a.glprog.
    std::snprintf(name, sizeof name, "%016llx.glprog", (unsigned long long)KeyOf(vertexBody, fragmentBody, defines));
    return (std::filesystem::path(Folder()) / name).string();
}

bool GlProgram::LoadBinary(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    BinaryHeader h;
    BinaryHeader want;
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || std::memcmp(h.magic, want.magic, sizeof h.magic) != 0 ||
        h.length == 0 || h.length > kMaxBinary)
        return false;
    std::vector<char> bin(h.length);
    // The file must end exactly where the header says: with length 100, both 99 and 101 bytes of
    // binary are refused.
    if (!in.read(bin.data(), std::streamsize(bin.size())) || in.peek() != std::char_traits<char>::eof()) return false;
    // A file of other sources or another driver, or damaged on the way: compile instead.
    if (h.key != KeyOf(vertex_, fragment_, defines_) || h.checksum != Fnv(kFnvStart, bin.data(), bin.size()))
        return false;
    GLuint id = glCreateProgram();
    glProgramBinary(id, GLenum(h.format), bin.data(), GLsizei(bin.size()));
    GLint ok = 0;
    // The driver may refuse a binary whose key matches, so the link status decides, as it does
    // after a normal link.
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    while (glGetError() != GL_NO_ERROR) {
        ok = 0;  // a refused format leaves an error behind
    }
    if (!ok) {
        glDeleteProgram(id);
        return false;
    }
    // Set only on success, so a failed load leaves the object as it was for Build to compile into.
    id_ = id;
    return true;
}

void GlProgram::SaveBinary(const std::string& path) const {
    GLint length = 0;
    glGetProgramiv(id_, GL_PROGRAM_BINARY_LENGTH, &length);
    // Storing is optional: the failures in this method return quietly, and the linked program
    // stays usable.
    if (length <= 0 || uint32_t(length) > kMaxBinary) return;
    std::vector<char> bin(static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei got = 0;
    glGetProgramBinary(id_, length, &got, &format, bin.data());
    if (got <= 0 || glGetError() != GL_NO_ERROR) return;
    // The driver reports how much it wrote; length and checksum must describe those bytes, not the
    // larger buffer.
    bin.resize(size_t(got));
    BinaryHeader h;
    h.key = KeyOf(vertex_, fragment_, defines_);
    h.format = uint32_t(format);
    h.length = uint32_t(bin.size());
    h.checksum = Fnv(kFnvStart, bin.data(), bin.size());
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Written whole under another name, then renamed: another run never reads half a file.
    const std::string temp = path + ".tmp" + std::to_string(uintptr_t(this)) + std::to_string(SDL_GetTicks());
    {
        // The inner scope closes the stream, flushing it, before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(bin.data(), std::streamsize(bin.size()));
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) std::filesystem::remove(temp, ec);
}

GlProgram::~GlProgram() {
    // With no current context a GL call would be invalid, so the name is just dropped.
    if (id_ && SDL_GL_GetCurrentContext()) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* name, const char* vertexBody, const char* fragmentBody, const char* defines) {
    // Only the pointers are kept, so the strings must outlive this object's use of them. They are
    // set before LoadBinary and SaveBinary, which compute the key from these members.
    name_ = name;
    vertex_ = vertexBody;
    fragment_ = fragmentBody;
    defines_ = defines;
    fromBinary_ = false;
    const std::string path = BinaryPath(vertexBody, fragmentBody, defines);
    if (!path.empty() && LoadBinary(path)) {
        fromBinary_ = true;
        ++loadedCount;
        return true;
    }
    GLuint vs = CompileStage(name, GL_VERTEX_SHADER, defines, vertexBody);
    // Compiled even if the vertex stage failed, so one run logs the errors of both.
    GLuint fs = CompileStage(name, GL_FRAGMENT_SHADER, defines, fragmentBody);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    id_ = glCreateProgram();
    // The hint takes effect at link time, so it must be set before glLinkProgram.
    if (!path.empty()) glProgramParameteri(id_, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked for deletion here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        Log::Error(std::string("Renderer: shader ") + name + " failed to link: " + log);
        glDeleteProgram(id_);
        // Zero keeps built() false and the destructor from deleting the name again.
        id_ = 0;
        return false;
    }
    ++compiledCount;
    if (!path.empty()) SaveBinary(path);
    return true;
}

void GlProgram::Define(const char* name, const char* vertexBody, const char* fragmentBody, const char* defines) {
    // Makes no GL call, so it can run before a context exists.
    name_ = name;
    vertex_ = vertexBody;
    fragment_ = fragmentBody;
    defines_ = defines;
}

bool GlProgram::Ensure() {
    if (id_) return true;
    if (tried_ || !vertex_ || !fragment_) return false;
    // Set before building, so a broken program is not compiled and logged again on later calls.
    tried_ = true;
    const bool ok = Build(name_, vertex_, fragment_, defines_);
    if (StartupTrace::Enabled())
        StartupTrace::Mark((std::string("program ") + (name_ ? name_ : "?") + (fromBinary_ ? " (kept)" : " (compiled)")).c_str());
    return ok;
}

// GL ignores uniform writes to location -1, so a name the linker dropped needs no special case in
// the caller.
int GlProgram::Uniform(const char* name) const { return id_ ? glGetUniformLocation(id_, name) : -1; }

}  // namespace engine
