/*
 * Turns a family, face and pixel size into an open font, caching each step in one static State.
 * Get finds the file through FindFile and hands it to Open, which reads it through a shared memory
 * mapping where it can. Failures are cached like successes, so a missing file or a font that will
 * not open is not tried again. The cache owns the fonts: callers must not close them or use them
 * after CloseAll.
 */
#include "engine/ui/FontLibrary.h"

#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";

struct State {
    bool initTried = false;
    bool ready = false;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;  // (file, size, style) -> font
    std::map<std::string, std::string> files;                       // family+face -> file ("" = none)
    std::map<std::string, std::pair<void*, size_t>> mapped;         // file -> its bytes, mapped once
    bool warnedNoFont = false;
};
State& S() {
    static State s;
    return s;
}

bool EnsureInit() {
    State& s = S();
    if (!s.initTried) {
        s.initTried = true;
        s.ready = TTF_WasInit() || TTF_Init() == 0;
        if (!s.ready) Log::Error(std::string("Text: font library failed to start: ") + TTF_GetError());
    }
    return s.ready;
}

// An empty result is remembered too, so a font file added after the first lookup is not noticed.
// CloseAll leaves these lookups in place.
std::string FindFile(const std::string& family, const std::string& suffix) {
    State& s = S();
    std::string key = family + suffix;
    auto it = s.files.find(key);
    if (it != s.files.end()) return it->second;
    std::string found;
    std::error_code ec;
    std::filesystem::path res = std::filesystem::path(Resources::Root()) / "Fonts" / (key + ".ttf");
    std::filesystem::path sys = std::filesystem::path(kSystemFontDir) / (key + ".ttf");
    if (std::filesystem::exists(res, ec)) found = res.string();
    else if (std::filesystem::exists(sys, ec)) found = sys.string();
    s.files[key] = found;
    return found;
}

// A font file's bytes, mapped once for all its sizes and faces (null when it cannot be mapped):
// glyphs are then read from memory, where a font opened by name reads the file through a seek
// and a read for every glyph it draws.
const std::pair<void*, size_t>* Mapped(const std::string& file) {
    State& s = S();
    auto it = s.mapped.find(file);
    if (it != s.mapped.end()) return it->second.first ? &it->second : nullptr;
    std::pair<void*, size_t> m{nullptr, 0};
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0) {
        void* p = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) m = {p, size_t(st.st_size)};
    }
    // A mapping outlives its descriptor, so the file need not stay open.
    if (fd >= 0) ::close(fd);
    // Map nodes do not move when others are inserted, so the returned pointer holds until
    // CloseAll. A failed mapping is stored as null and not retried.
    auto& kept = s.mapped[file] = m;
    return kept.first ? &kept : nullptr;
}

TTF_Font* OpenFile(const std::string& file, int size) {
    // The 1 makes SDL_ttf free the SDL_RWops with the font, but not the bytes behind it, which
    // stay mapped for other sizes. Without a mapping the font is opened by name.
    if (const auto* m = Mapped(file))
        if (SDL_RWops* rw = SDL_RWFromConstMem(m->first, int(m->second))) return TTF_OpenFontRW(rw, 1, size);
    return TTF_OpenFont(file.c_str(), size);
}

// Style is set on the font object itself, so it is part of the key: the regular face and a
// synthesised bold of the same file need separate fonts.
TTF_Font* Open(const std::string& file, int size, int style) {
    State& s = S();
    auto key = std::make_tuple(file, size, style);
    auto it = s.fonts.find(key);
    if (it != s.fonts.end()) return it->second;
    TTF_Font* f = OpenFile(file, size);
    if (f) {
        TTF_SetFontStyle(f, style);
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        TTF_SetFontKerning(f, 1);
    } else {
        Log::Warning("Text: cannot open font " + file + ": " + TTF_GetError());
    }
    // Null is stored as well, so the warning appears once for each file, size and style.
    s.fonts[key] = f;
    return f;
}
}  // namespace

TTF_Font* FontLibrary::Get(const std::string& family, int pixelSize, bool bold, bool italic) {
    if (!EnsureInit()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    std::string fam = family.empty() ? kDefaultFamily : family;
    const char* suffix = bold && italic ? "-BoldOblique" : bold ? "-Bold" : italic ? "-Oblique" : "";
    std::string file = FindFile(fam, suffix);
    int style = TTF_STYLE_NORMAL;
    // When the face has its own file, style stays normal, so a real bold file is not emboldened a
    // second time.
    if (file.empty()) {
        // No such face: synthesise the style from the regular face.
        file = FindFile(fam, "");
        style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
    }
    // The requested face is passed on, so an unknown family in bold still gets the default
    // family's bold file. The recursion ends after one step because the family is then the
    // default.
    if (file.empty() && fam != kDefaultFamily) return Get(kDefaultFamily, pixelSize, bold, italic);
    if (file.empty()) {
        if (!S().warnedNoFont) Log::Error("Text: no font found (DejaVuSans.ttf is missing)");
        S().warnedNoFont = true;
        return nullptr;
    }
    return Open(file, pixelSize, style);
}

TTF_Font* FontLibrary::Fallback(int pixelSize) { return Get(kDefaultFamily, pixelSize, false, false); }

void FontLibrary::CloseAll() {
    State& s = S();
    for (auto& [k, f] : s.fonts)
        if (f) TTF_CloseFont(f);
    s.fonts.clear();
    // After the fonts that read them.
    for (auto& [file, m] : s.mapped)
        if (m.first) munmap(m.first, m.second);
    s.mapped.clear();
}

}  // namespace engine
