/*
 * Resolves a family, size and face to an open font in three stages: start SDL_ttf, find the file,
 * open it. One shared State remembers the result of each stage, failures included, so a repeated
 * request touches neither the disk nor the library again. The cache owns the fonts: callers must
 * not close them, and pointers from Get() are dead after CloseAll().
 */
#include "engine/ui/FontLibrary.h"

#include <SDL2/SDL_ttf.h>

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
    bool warnedNoFont = false;
};
State& S() {
    static State s;
    return s;
}

// Tries once per process. If SDL_ttf is already running it is used as it is, and a failed start is
// not retried, so its error is logged once.
bool EnsureInit() {
    State& s = S();
    if (!s.initTried) {
        s.initTried = true;
        s.ready = TTF_WasInit() || TTF_Init() == 0;
        if (!s.ready) Log::Error(std::string("Text: font library failed to start: ") + TTF_GetError());
    }
    return s.ready;
}

// The game's own file wins over the system's. A miss is stored as an empty string, so a font file
// added later under that name isn't noticed.
std::string FindFile(const std::string& family, const std::string& suffix) {
    State& s = S();
    std::string key = family + suffix;
    auto it = s.files.find(key);
    if (it != s.files.end()) return it->second;
    std::string found;
    // Passing an error code keeps exists() from throwing; an unreadable folder then just counts as
    // a miss.
    std::error_code ec;
    std::filesystem::path res = std::filesystem::path(Resources::Root()) / "Fonts" / (key + ".ttf");
    std::filesystem::path sys = std::filesystem::path(kSystemFontDir) / (key + ".ttf");
    if (std::filesystem::exists(res, ec)) found = res.string();
    else if (std::filesystem::exists(sys, ec)) found = sys.string();
    s.files[key] = found;
    return found;
}

// Style is part of the key because it is set on the font object itself: plain and synthesised bold
// from one file need separate fonts. A failed open is stored as null, so its warning appears once
// per key.
TTF_Font* Open(const std::string& file, int size, int style) {
    State& s = S();
    auto key = std::make_tuple(file, size, style);
    auto it = s.fonts.find(key);
    if (it != s.fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), size);
    if (f) {
        TTF_SetFontStyle(f, style);
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        TTF_SetFontKerning(f, 1);
    } else {
        Log::Warning("Text: cannot open font " + file + ": " + TTF_GetError());
    }
    s.fonts[key] = f;
    return f;
}
}  // namespace

TTF_Font* FontLibrary::Get(const std::string& family, int pixelSize, bool bold, bool italic) {
    if (!EnsureInit()) return nullptr;
    // Clamped before it becomes part of a key: 0 opens size 1 and 600 opens size 512.
    pixelSize = std::clamp(pixelSize, 1, 512);
    std::string fam = family.empty() ? kDefaultFamily : family;
    const char* suffix = bold && italic ? "-BoldOblique" : bold ? "-Bold" : italic ? "-Oblique" : "";
    std::string file = FindFile(fam, suffix);
    // Stays normal when the real face is found; adding the bold style to a bold file would thicken
    // it twice.
    int style = TTF_STYLE_NORMAL;
    if (file.empty()) {
        // No such face: synthesise the style from the regular face.
        file = FindFile(fam, "");
        style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
    }
    // Retries with the original flags, so an unknown family in bold still gets the default
    // family's bold face. The name test ends the recursion after one level.
    if (file.empty() && fam != kDefaultFamily) return Get(kDefaultFamily, pixelSize, bold, italic);
    if (file.empty()) {
        if (!S().warnedNoFont) Log::Error("Text: no font found (DejaVuSans.ttf is missing)");
        S().warnedNoFont = true;
        return nullptr;
    }
    return Open(file, pixelSize, style);
}

TTF_Font* FontLibrary::Fallback(int pixelSize) { return Get(kDefaultFamily, pixelSize, false, false); }

// Found file names and the library's started state are kept, so a later Get() simply opens the
// font again.
void FontLibrary::CloseAll() {
    State& s = S();
    for (auto& [k, f] : s.fonts)
        if (f) TTF_CloseFont(f);
    s.fonts.clear();
}

}  // namespace engine
