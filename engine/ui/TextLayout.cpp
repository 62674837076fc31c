/*
 * Turns styled runs into placed glyphs and measured lines, all in pixels. Build first gives each
 * code point a font and an advance, then walks the glyphs with a pen position, closing a line at
 * each explicit break or where wrapping needs one. Lines refer to glyphs by index, so the glyph
 * list keeps line breaks and dropped spaces. The closing of a line reads pen positions, so these
 * must be set first.
 */
#include "engine/ui/TextLayout.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_set>

#include "engine/core/Log.h"

#include "engine/ui/FontLibrary.h"
#include "engine/ui/GlyphAtlas.h"

namespace engine {
namespace {
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Once per code point: a label asks for a symbol no font here can draw.
void WarnMissing(char32_t cp) {
    static std::unordered_set<char32_t> warned;
    if (!warned.insert(cp).second) return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(cp));
    Log::Warning(std::string("Text: no font has a glyph for ") + buf + "; it is drawn as a replacement mark");
}

// Rounds to whole pixels, halves away from zero: 14 units at scale 1.25 give 17.5, so 18. The
// clamp keeps a tiny size from reaching 0.
int PixelSize(float units, float scale) { return std::clamp(int(std::lround(units * scale)), 1, 512); }

uint64_t g_builds = 0;
}  // namespace

uint64_t TextLayout::builds() { return g_builds; }

TextLayoutResult TextLayout::Build(const std::vector<TextRun>& runs, const TextLayoutParams& p) {
    ++g_builds;
    TextLayoutResult out;
    GlyphAtlas& atlas = GlyphAtlas::Get();
    TTF_Font* baseFont = FontLibrary::Get(p.family, PixelSize(p.fontSize, p.scale), p.bold, p.italic);
    if (!baseFont) return out;

    // 1. Code points to glyphs with their fonts; a glyph the face lacks comes from DejaVuSans.
    for (const TextRun& run : runs) {
        int px = PixelSize(run.style.size > 0 ? run.style.size : p.fontSize, p.scale);
        TTF_Font* font = FontLibrary::Get(p.family, px, p.bold || run.style.bold, p.italic || run.style.italic);
        if (!font) continue;
        for (char32_t cp : run.text) {
            // Dropping the carriage return makes a CR LF pair count as one line break.
            if (cp == U'\r') continue;
            LaidGlyph g;
            g.font = font;
            g.cp = cp;
            g.hasColor = run.style.hasColor;
            g.color = run.style.color;
            if (cp != U'\n') {
                // Tries the run's own face, then the fallback at the same pixel size, then a
                // replacement mark in the run's face. The advance is measured only after this
                // choice, as both font and code point may have changed.
                if (!atlas.Measure(font, cp).provided) {
                    TTF_Font* fb = FontLibrary::Fallback(px);
                    if (fb && atlas.Measure(fb, cp).provided) g.font = fb;
                    else {
                        WarnMissing(cp);
                        g.cp = atlas.Measure(font, 0xFFFD).provided ? char32_t(0xFFFD) : U'?';
                    }
                }
                g.advance = float(atlas.Measure(g.font, g.cp).advance);
            }
            out.glyphs.push_back(g);
        }
    }

    // 2. Lines: break at explicit line breaks, and when wrapping at the last space that fits
    //    (the space is dropped), or inside a word too long for a line of its own.
    auto& gl = out.glyphs;
    auto closeLine = [&](size_t begin, size_t end) {
        TextLine line;
        line.begin = begin;
        line.end = end;
        float asc = 0, skip = 0;
        for (size_t i = begin; i < end; ++i) {
            if (gl[i].cp == U'\n') continue;
            asc = std::max(asc, float(TTF_FontAscent(gl[i].font)));
            skip = std::max(skip, float(TTF_FontLineSkip(gl[i].font)));
            // Spaces never widen the line themselves, but those between words count through the
            // next glyph's x.
            if (!IsSpace(gl[i].cp)) line.width = std::max(line.width, gl[i].x + gl[i].advance);
        }
        if (skip == 0) {  // an empty line keeps the label's own height
            asc = float(TTF_FontAscent(baseFont));
            skip = float(TTF_FontLineSkip(baseFont));
        }
        line.ascent = asc;
        line.height = skip * p.lineSpacing;
        for (size_t i = begin; i < end; ++i) gl[i].line = int(out.lines.size());
        out.lines.push_back(line);
    };

    const float wrap = p.wrapWidth;
    size_t start = 0;
    size_t lastSpace = SIZE_MAX;
    float x = 0;
    for (size_t i = 0; i < gl.size(); ++i) {
        LaidGlyph& g = gl[i];
        if (g.cp == U'\n') {
            closeLine(start, i);
            // The break glyph lies outside the closed range, so it gets the number of the line it
            // ends here.
            gl[i].line = int(out.lines.size()) - 1;
            start = i + 1;
            x = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        float kern = 0;
        if (i > start && gl[i - 1].font == g.font)
            kern = float(TTF_GetFontKerningSizeGlyphs32(g.font, Uint32(gl[i - 1].cp), Uint32(g.cp)));
        // A space may overhang the edge without forcing a break. Requiring i > start lets a glyph
        // wider than the whole line stand alone instead of closing empty lines forever.
        if (wrap > 0 && !IsSpace(g.cp) && i > start && x + kern + g.advance > wrap + 0.01f) {
            if (lastSpace != SIZE_MAX) {
                closeLine(start, lastSpace);
                start = lastSpace + 1;
            } else {
                closeLine(start, i);
                start = i;
            }
            lastSpace = SIZE_MAX;
            x = 0;
            // The part of the word already placed moves down and is positioned again from 0. With
            // wrap 50, letters of 10, a space of 5 and no kerning, "aaa bbb" overflows at the
            // second b (45 + 10): the first line keeps "aaa", the first b returns to x 0 and the
            // second lands at 10.
            for (size_t j = start; j < i; ++j) {
                if (j > start && gl[j - 1].font == gl[j].font)
                    x += float(TTF_GetFontKerningSizeGlyphs32(gl[j].font, Uint32(gl[j - 1].cp), Uint32(gl[j].cp)));
                gl[j].x = x;
                x += gl[j].advance;
            }
            kern = (i > start && gl[i - 1].font == g.font)
                       ? float(TTF_GetFontKerningSizeGlyphs32(g.font, Uint32(gl[i - 1].cp), Uint32(g.cp)))
                       : 0.0f;
        }
        x += kern;
        g.x = x;
        x += g.advance;
        if (IsSpace(g.cp)) lastSpace = i;
    }
    // Runs even with no glyphs left, so empty text yields one line and "a\n" yields two.
    closeLine(start, gl.size());

    for (const TextLine& l : out.lines) {
        out.width = std::max(out.width, l.width);
        out.height += l.height;
    }
    return out;
}

}  // namespace engine
