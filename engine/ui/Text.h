#pragma once
// A label: rich text (<b>, <i>, <color=#RRGGBB>, <size=N>, see RichText.h) in DejaVu Sans,
// aligned to one of nine anchors of its rect, wrapped at the rect's width or running over it.
// Glyphs are rasterised at the size they appear on screen (font size times the canvas scale),
// so labels stay crisp at every window size; a Transform scale (a dialog popping in) scales
// the finished glyphs. Layout runs with the same font metrics when headless.
// A label is laid out, and its glyphs fetched from the atlas, only when its text or something
// else that shapes it changes (size, style, wrapping, its rect's width, the canvas scale); a
// steady label, however long, costs a frame only the quads of its lines that can be seen.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldItalic };

class RectTransform;
struct Glyph;

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels let the pointer through unless asked

    std::string text;
    std::string font;                  // family; empty = DejaVuSans
    float fontSize = 14;               // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;                  // false: lines run past the rect's right edge
    bool richText = true;
    float lineSpacing = 1;
    bool bestFit = false;              // shrink (down to minSize) until the text fits its rect
    float minSize = 10;
    float maxSize = 40;

    void SetText(const std::string& t) { text = t; }

    // Serialised: Graphic's "color", "raycastTarget", then "text", "font", "fontSize",
    // "fontStyle" (0 normal, 1 bold, 2 italic, 3 bold italic), "alignment" (0..8: upper left,
    // upper centre, upper right, middle …, lower right), "wrap", "richText", "lineSpacing",
    // "bestFit", "minSize", "maxSize".
    void fields(Fields& f) override;
    void Prepare(const UiDrawContext& ctx) override;
    void Populate(const UiDrawContext& ctx, std::vector<UiQuad>& out) override;

    // The layout for the rect's current width (lines, glyph positions in pixels).
    const TextLayoutResult& layout();
    int lineCount() { return int(layout().lines.size()); }
    // Canvas units needed by the text on one line per explicit line break / at the rect's width.
    float preferredWidth();
    float preferredHeight();
    // The font size used by the last layout (differs from fontSize with bestFit).
    float appliedFontSize() const { return appliedSize_; }

private:
    struct Key {
        std::string text, font;
        float fontSize = 0, scale = 0, width = 0, lineSpacing = 0, minSize = 0, maxSize = 0, height = 0;
        int style = 0;
        bool wrap = false, rich = false, bestFit = false;
        uint64_t atlasGeneration = 0;
        bool operator==(const Key&) const = default;
    };
    Key CurrentKey(const RectTransform* rt) const;
    bool KeyIsCurrent(const RectTransform* rt) const;  // key_ still describes the label (no copy made)
    const TextLayoutResult& LayoutFor(const RectTransform* rt);
    TextLayoutResult Build(const Key& k, float size, float wrapWidth) const;
    TextLayoutResult Build(const Key& k, const std::vector<TextRun>& runs, float size, float wrapWidth) const;
    void Relaid();  // layout_ was just rebuilt
    // Fetches (rasterising as needed) the atlas glyph of every laid glyph, once per layout.
    void ReadyGlyphs();
    bool GlyphsReady() const;

    Key key_;
    bool valid_ = false;
    TextLayoutResult layout_;
    float appliedSize_ = 14;
    uint64_t layoutSerial_ = 0;           // bumped at every rebuild of layout_
    std::vector<float> lineTops_;         // pixels from the block's top to each line's top, then the block's height
    float tallestLine_ = 0;               // pixels
    std::vector<const Glyph*> atlasGlyphs_;  // per laid glyph; null for spaces and line breaks
    uint64_t glyphsSerial_ = 0;           // layoutSerial_ that atlasGlyphs_ was made for
    uint64_t glyphsGeneration_ = 0;       // the atlas generation they belong to
};

}  // namespace engine
