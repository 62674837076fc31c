#pragma once
// Lays styled runs out into lines, in pixels of the font size actually drawn (canvas units times
// the canvas scale), using the real glyph advances and kerning of the fonts.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/RichText.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct TextLayoutParams {
    std::string family;         // empty: DejaVuSans
    float fontSize = 14;        // canvas units
    float scale = 1;            // pixels per canvas unit
    bool bold = false;          // the label's own style, below any tags
    bool italic = false;
    float wrapWidth = 0;        // pixels; <= 0: no wrapping (only explicit line breaks)
    float lineSpacing = 1;      // times the font's line height
};

struct LaidGlyph {
    TTF_Font* font = nullptr;
    char32_t cp = 0;
    float x = 0;                // pen position from the line's left edge, pixels
    float advance = 0;
    int line = 0;
    bool hasColor = false;
    Color color;
};

struct TextLine {
    size_t begin = 0, end = 0;  // glyph indices [begin, end)
    float width = 0;            // pixels, trailing spaces excluded
    float ascent = 0;           // pixels above the baseline
    float height = 0;           // line advance in pixels (line spacing applied)
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;
    std::vector<TextLine> lines;
    float width = 0;            // widest line, pixels
    float height = 0;           // sum of line heights, pixels
};

class TextLayout {
public:
    static TextLayoutResult Build(const std::vector<TextRun>& runs, const TextLayoutParams& p);
    // Layouts built so far in this process (tests and benchmarks watch it).
    static uint64_t builds();
};

}  // namespace engine
