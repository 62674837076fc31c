#pragma once
// Fonts by family name and pixel size, opened through SDL2_ttf. The family is looked up as
// resources/Fonts/<family>[-Bold|-Oblique|-BoldOblique].ttf, then in the system's DejaVu folder;
// "DejaVuSans" (the default) carries the symbols the game shows: ★ ☆ ⚙ ← → ↑ ↓.
// Metrics work without a window, so headless runs wrap labels exactly as the game on screen does.
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontLibrary {
public:
    static constexpr const char* kDefaultFamily = "DejaVuSans";

    // A font of the family at the pixel size (1..512) in the given face; bold/italic fall back to
    // the regular face, an unknown family to DejaVuSans. Null only when no font can be opened
    // (logged once).
    static TTF_Font* Get(const std::string& family, int pixelSize, bool bold, bool italic);
    // The regular face of the default family at that size (for glyphs a face lacks).
    static TTF_Font* Fallback(int pixelSize);
    static void CloseAll();
};

}  // namespace engine
