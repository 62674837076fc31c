/*
 * Lays out a label, asks the atlas for its glyphs and emits a textured quad for each visible one.
 * The inputs that shape the layout are gathered in a Key, and LayoutFor rebuilds only when that
 * key no longer matches, so layout(), Prepare and Populate share one cached result. Layout sizes
 * are in pixels, and dividing by the key's scale brings them back to canvas units.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

void Text::fields(Fields& f) {
    Graphic::fields(f);
    f("text", text);
    f("font", font);
    f("fontSize", fontSize);
    f("fontStyle", fontStyle);
    f("alignment", alignment);
    f("wrap", wrap);
    f("richText", richText);
    f("lineSpacing", lineSpacing);
    f("bestFit", bestFit);
    f("minSize", minSize);
    f("maxSize", maxSize);
}

Text::Key Text::CurrentKey(const RectTransform* rt) const {
    Key k;
    k.text = text;
    k.font = font;
    k.fontSize = fontSize;
    k.scale = (rt && rt->canvas()) ? rt->canvas()->scaleFactor() : 1.0f;
    k.width = rt ? rt->rect().width : 0.0f;
    // Height counts only with bestFit, so a plain label is not laid out again when just its height
    // changes.
    k.height = (rt && bestFit) ? rt->rect().height : 0.0f;
    k.lineSpacing = lineSpacing;
    k.style = int(fontStyle);
    k.wrap = wrap;
    k.rich = richText;
    k.bestFit = bestFit;
    k.minSize = minSize;
    k.maxSize = maxSize;
    k.atlasGeneration = GlyphAtlas::Get().generation();
    return k;
}

TextLayoutResult Text::Build(const Key& k, float size, float wrapWidth) const {
    return Build(k, RichText::Parse(k.text, k.rich), size, wrapWidth);
}

// size is passed apart from k.fontSize because bestFit tries sizes that differ from it.
TextLayoutResult Text::Build(const Key& k, const std::vector<TextRun>& runs, float size, float wrapWidth) const {
    TextLayoutParams p;
    p.family = k.font;
    p.fontSize = size;
    p.scale = k.scale;
    p.bold = k.style == int(FontStyle::Bold) || k.style == int(FontStyle::BoldItalic);
    p.italic = k.style == int(FontStyle::Italic) || k.style == int(FontStyle::BoldItalic);
    p.wrapWidth = wrapWidth;
    p.lineSpacing = k.lineSpacing;
    return TextLayout::Build(runs, p);
}

// Must derive and compare the same inputs as CurrentKey. An input left out here would keep an old
// layout on screen after it changed.
bool Text::KeyIsCurrent(const RectTransform* rt) const {
    if (!valid_) return false;
    float scale = (rt && rt->canvas()) ? rt->canvas()->scaleFactor() : 1.0f;
    float width = rt ? rt->rect().width : 0.0f;
    float height = (rt && bestFit) ? rt->rect().height : 0.0f;
    return key_.text == text && key_.font == font && key_.fontSize == fontSize && key_.scale == scale &&
           key_.width == width && key_.height == height && key_.lineSpacing == lineSpacing &&
           key_.style == int(fontStyle) && key_.wrap == wrap && key_.rich == richText && key_.bestFit == bestFit &&
           key_.minSize == minSize && key_.maxSize == maxSize && key_.atlasGeneration == GlyphAtlas::Get().generation();
}

const TextLayoutResult& Text::layout() { return LayoutFor(rectTransform()); }

// The reference points at layout_, so a later call with changed inputs overwrites what it shows.
const TextLayoutResult& Text::LayoutFor(const RectTransform* rt) {
    if (KeyIsCurrent(rt)) return layout_;
    Key k = CurrentKey(rt);
    key_ = k;
    valid_ = true;
    // A wrap width of 0 means no wrapping, so the minimum of 1 keeps a rect of zero width from
    // turning wrapping off.
    float wrapPx = k.wrap ? std::max(1.0f, k.width * k.scale) : 0.0f;
    appliedSize_ = fontSize;
    if (k.bestFit && k.height > 0) {
        // Largest whole size in [minSize, maxSize] that fits the rect: of the sizes hi, hi - 1, …
        // down to lo, the first that fits. A smaller size never needs more room than a larger
        // one, so the sizes are searched by halves (about six layouts instead of up to 31).
        const std::vector<TextRun> runs = RichText::Parse(k.text, k.rich);
        // minSize and maxSize may come in either order, and sizes below 1 are not tried. With 10
        // and 40, n is 31 and index i stands for size 40 - i.
        const float lo = std::max(1.0f, std::min(minSize, maxSize));
        const float hi = std::floor(std::max(minSize, maxSize));
        TextLayoutResult trial;
        auto fits = [&](int i) {
            trial = Build(k, runs, hi - float(i), wrapPx);
            // Wrapped text is judged by height alone, since its lines already break at the rect's
            // width. The half pixel absorbs rounding.
            bool fitsW = k.wrap || trial.width <= k.width * k.scale + 0.5f;
            return fitsW && trial.height <= k.height * k.scale + 0.5f;
        };
        const int n = hi >= lo ? int(std::floor(hi - lo)) + 1 : 0;  // candidates hi - i, i in [0, n)
        int found = -1;
        // The largest size goes first, so text that fits at once costs a single layout.
        if (n > 0 && fits(0)) {
            found = 0;
            layout_ = std::move(trial);
        } else {
            // With n = 31 and 24 the largest size that fits, the probes are 16 (fits), 8, 12, 14
            // and 15 (too big), leaving index 16, size 40 - 16 = 24.
            int a = 1, b = n;  // the first size that fits has its index in [a, b]; b = n: none
            while (a < b) {
                int m = a + (b - a) / 2;
                if (fits(m)) {
                    // Each new fit has a lower index than the one before, so layout_ ends up
                    // holding the largest size that fits.
                    b = m;
                    found = m;
                    layout_ = std::move(trial);
                } else {
                    a = m + 1;
                }
            }
        }
        if (found >= 0) {
            appliedSize_ = hi - float(found);
            return layout_;
        }
        // Nothing fits: the smallest size is used and the text runs over its rect.
        appliedSize_ = lo;
        layout_ = Build(k, runs, appliedSize_, wrapPx);
        return layout_;
    }
    layout_ = Build(k, appliedSize_, wrapPx);
    return layout_;
}

// Builds a separate layout on each call and leaves the cache alone. It measures at fontSize, even
// when bestFit applies another size.
float Text::preferredWidth() {
    Key k = CurrentKey(rectTransform());
    return Build(k, fontSize, 0).width / std::max(k.scale, 1e-6f);
}

// Taken from the cached layout, so wrapping and bestFit do count here.
float Text::preferredHeight() { return layout().height / std::max(key_.scale, 1e-6f); }

void Text::Prepare(const UiDrawContext& ctx) {
    if (text.empty()) return;
    const TextLayoutResult& lay = LayoutFor(ctx.rect);
    GlyphAtlas& atlas = GlyphAtlas::Get();
    for (const TextLine& line : lay.lines)
        for (size_t i = line.begin; i < line.end; ++i) atlas.Raster(lay.glyphs[i].font, lay.glyphs[i].cp);
}

void Text::Populate(const UiDrawContext& ctx, std::vector<UiQuad>& out) {
    if (text.empty()) return;
    const TextLayoutResult& lay = LayoutFor(ctx.rect);
    if (lay.lines.empty()) return;
    GlyphAtlas& atlas = GlyphAtlas::Get();
    // Read after LayoutFor, so the scale belongs to the layout being drawn.
    const float s = std::max(key_.scale, 1e-6f);
    UiRect r = ctx.rect->rect();
    // The enum runs row by row: MiddleRight is 5, giving h = 2 and v = 1.
    int a = int(alignment);
    int h = a % 3, v = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower

    float blockH = lay.height / s;
    // y grows upwards, and top is the upper edge of the text block. For a rect from 0 to 100 and a
    // block of 40, it is 100, 70 or 40.
    float top = v == 0 ? r.y + r.height : v == 1 ? r.y + r.height * 0.5f + blockH * 0.5f : r.y + blockH;

    // Glyphs land on whole pixels when the rect is neither turned nor scaled on screen.
    const glm::mat4& m = ctx.rect->screenMatrix();
    // The diagonal must equal the canvas scale because glyphs are rasterised at that scale; a
    // dialog shown at half size takes the other path.
    bool pixelAligned = std::fabs(m[0][1]) < 1e-5f && std::fabs(m[1][0]) < 1e-5f && std::fabs(m[0][0] - s) < 1e-4f * s &&
                        std::fabs(m[1][1] - s) < 1e-4f * s;

    Color base = color;
    float alphaMul = tint.a * ctx.alpha;
    int tex = 0;
    float y = top;  // canvas units, top of the current line
    for (const TextLine& line : lay.lines) {
        float lineX = h == 0 ? r.x : h == 1 ? r.x + r.width * 0.5f - line.width / s * 0.5f : r.x + r.width - line.width / s;
        // The baseline is measured from the line's top, so it must be taken before y moves down to
        // the next line.
        float baseline = y - line.ascent / s;
        y -= line.height / s;
        glm::vec2 origin = ctx.ToScreen({lineX, baseline});
        // Floor of x + 0.5 rounds halves upwards on both sides of zero. The origin is snapped once
        // per line, so its glyphs share one baseline.
        glm::vec2 snapped(std::floor(origin.x + 0.5f), std::floor(origin.y + 0.5f));
        for (size_t i = line.begin; i < line.end; ++i) {
            const LaidGlyph& lg = lay.glyphs[i];
            if (lg.cp == U'\n' || lg.cp == U' ' || lg.cp == U'\t') continue;
            const Glyph& g = atlas.Raster(lg.font, lg.cp);
            if (!g.rasterised) continue;
            if (!tex) tex = atlas.texture();
            // A colour from the markup replaces the label's RGB but is still multiplied by its
            // alpha, so fading the label fades coloured words too.
            Color c = lg.hasColor ? Color(lg.color.r, lg.color.g, lg.color.b, lg.color.a * base.a) : base;
            c.r *= tint.r;
            c.g *= tint.g;
            c.b *= tint.b;
            c.a *= alphaMul;
            if (c.a <= 0) continue;
            UiQuad q;
            if (pixelAligned) {
                // g.top is the bitmap's upper edge above the baseline, so top 10 with height 13
                // puts the lower edge 3 pixels below it.
                glm::vec2 lo(snapped.x + std::floor(lg.x + 0.5f) + float(g.left), snapped.y + float(g.top - g.h));
                q.p[0] = lo;
                q.p[1] = lo + glm::vec2(g.w, 0);
                q.p[2] = lo + glm::vec2(g.w, g.h);
                q.p[3] = lo + glm::vec2(0, g.h);
                q.size = {float(g.w), float(g.h)};
                q.clipped = ctx.clipped;
                q.clipRect = ctx.clipRect;
            } else {
                // The same box in canvas units and unrounded, for rects that are turned or scaled.
                UiRect gr{lineX + (lg.x + float(g.left)) / s, baseline + float(g.top - g.h) / s, float(g.w) / s, float(g.h) / s};
                q = ctx.QuadFor(gr);
            }
            q.color = c;
            q.texture = tex;
            q.coverage = true;
            float W = float(atlas.width()), H = float(atlas.height());
            // Atlas pixels become fractions of its size: ax = 64 in an atlas 512 wide gives 0.125.
            q.uv = {float(g.ax) / W, float(g.ay) / H, float(g.ax + g.w) / W, float(g.ay + g.h) / H};
            out.push_back(q);
        }
    }
}

}  // namespace engine
