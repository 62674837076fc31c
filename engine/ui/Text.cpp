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

const TextLayoutResult& Text::LayoutFor(const RectTransform* rt) {
    if (KeyIsCurrent(rt)) return layout_;
    Key k = CurrentKey(rt);
    key_ = k;
    valid_ = true;
    float wrapPx = k.wrap ? std::max(1.0f, k.width * k.scale) : 0.0f;
    appliedSize_ = fontSize;
    if (k.bestFit && k.height > 0) {
        // Largest whole size in [minSize, maxSize] that fits the rect: of the sizes hi, hi - 1, …
        // down to lo, the first that fits. A smaller size never needs more room than a larger
        // one, so the sizes are searched by halves (about six layouts instead of up to 31).
        const std::vector<TextRun> runs = RichText::Parse(k.text, k.rich);
        const float lo = std::max(1.0f, std::min(minSize, maxSize));
        const float hi = std::floor(std::max(minSize, maxSize));
        TextLayoutResult trial;
        auto fits = [&](int i) {
            trial = Build(k, runs, hi - float(i), wrapPx);
            bool fitsW = k.wrap || trial.width <= k.width * k.scale + 0.5f;
            return fitsW && trial.height <= k.height * k.scale + 0.5f;
        };
        const int n = hi >= lo ? int(std::floor(hi - lo)) + 1 : 0;  // candidates hi - i, i in [0, n)
        int found = -1;
        if (n > 0 && fits(0)) {
            found = 0;
            layout_ = std::move(trial);
        } else {
            int a = 1, b = n;  // the first size that fits has its index in [a, b]; b = n: none
            while (a < b) {
                int m = a + (b - a) / 2;
                if (fits(m)) {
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
        } else {
            appliedSize_ = lo;
            layout_ = Build(k, runs, appliedSize_, wrapPx);
        }
        Relaid();
        return layout_;
    }
    layout_ = Build(k, appliedSize_, wrapPx);
    Relaid();
    return layout_;
}

void Text::Relaid() {
    ++layoutSerial_;
    lineTops_.assign(1, 0.0f);
    tallestLine_ = 0;
    for (const TextLine& line : layout_.lines) {
        lineTops_.push_back(lineTops_.back() + line.height);
        tallestLine_ = std::max(tallestLine_, line.height);
    }
}

bool Text::GlyphsReady() const {
    return glyphsSerial_ == layoutSerial_ && glyphsGeneration_ == GlyphAtlas::Get().generation();
}

void Text::ReadyGlyphs() {
    if (GlyphsReady()) return;
    GlyphAtlas& atlas = GlyphAtlas::Get();
    const uint64_t generation = atlas.generation();
    atlasGlyphs_.assign(layout_.glyphs.size(), nullptr);
    for (size_t i = 0; i < layout_.glyphs.size(); ++i) {
        const LaidGlyph& lg = layout_.glyphs[i];
        if (lg.cp == U'\n' || lg.cp == U' ' || lg.cp == U'\t') continue;
        atlasGlyphs_[i] = &atlas.Raster(lg.font, lg.cp);
    }
    // The atlas may have started over on the way (full): the glyphs fetched before are gone, and
    // the next layout of this label (its key holds the generation) fetches them again.
    if (atlas.generation() != generation) return;
    glyphsSerial_ = layoutSerial_;
    glyphsGeneration_ = generation;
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
    LayoutFor(ctx.rect);
    ReadyGlyphs();
}

namespace {
// The part of the window a rect's quads can show in (the clip, which is the window outside scroll
// views), in the rect's own units: the bounds of the clip's corners mapped back. False when the
// rect is squashed flat on screen (then nothing is left out).
bool VisibleLocalBounds(const UiDrawContext& ctx, glm::vec2& lo, glm::vec2& hi) {
    const glm::mat4& m = ctx.rect->screenMatrix();
    const float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    if (std::fabs(det) < 1e-12f || ctx.clipRect.z <= 0 || ctx.clipRect.w <= 0) return false;
    lo = glm::vec2(1e30f);
    hi = glm::vec2(-1e30f);
    for (int c = 0; c < 4; ++c) {
        const float sx = ctx.clipRect.x + ((c & 1) ? ctx.clipRect.z : 0.0f) - m[3][0];
        const float sy = ctx.clipRect.y + ((c & 2) ? ctx.clipRect.w : 0.0f) - m[3][1];
        const glm::vec2 p((m[1][1] * sx - m[1][0] * sy) / det, (m[0][0] * sy - m[0][1] * sx) / det);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return true;
}
}  // namespace

void Text::Populate(const UiDrawContext& ctx, std::vector<UiQuad>& out) {
    if (text.empty()) return;
    const TextLayoutResult& lay = LayoutFor(ctx.rect);
    if (lay.lines.empty()) return;
    ReadyGlyphs();
    if (!GlyphsReady()) return;  // the atlas cannot hold this label's glyphs this frame
    GlyphAtlas& atlas = GlyphAtlas::Get();
    const float s = std::max(key_.scale, 1e-6f);
    UiRect r = ctx.rect->rect();
    int a = int(alignment);
    int h = a % 3, v = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower

    float blockH = lay.height / s;
    float top = v == 0 ? r.y + r.height : v == 1 ? r.y + r.height * 0.5f + blockH * 0.5f : r.y + blockH;

    // Glyphs land on whole pixels when the rect is neither turned nor scaled on screen.
    const glm::mat4& m = ctx.rect->screenMatrix();
    bool pixelAligned = std::fabs(m[0][1]) < 1e-5f && std::fabs(m[1][0]) < 1e-5f && std::fabs(m[0][0] - s) < 1e-4f * s &&
                        std::fabs(m[1][1] - s) < 1e-4f * s;

    // Only the lines, and the glyphs of a line, that reach into the visible part are emitted; a
    // margin of the tallest line (twice that sideways) covers ink that leaves a glyph's box.
    glm::vec2 visLo(-1e30f), visHi(1e30f);
    const bool cull = VisibleLocalBounds(ctx, visLo, visHi);
    const float margin = tallestLine_ / s;
    size_t firstLine = 0, endLine = lay.lines.size();
    if (cull) {
        // Line i spans [top - lineTops_[i + 1] / s, top - lineTops_[i] / s] in local units.
        const float below = (top - visHi.y - margin) * s, above = (top - visLo.y + margin) * s;
        firstLine = size_t(std::lower_bound(lineTops_.begin() + 1, lineTops_.end(), below) - (lineTops_.begin() + 1));
        endLine = size_t(std::upper_bound(lineTops_.begin(), lineTops_.end() - 1, above) - lineTops_.begin());
    }

    Color base = color;
    float alphaMul = tint.a * ctx.alpha;
    int tex = 0;
    for (size_t li = firstLine; li < endLine; ++li) {
        const TextLine& line = lay.lines[li];
        const float y = top - lineTops_[li] / s;  // canvas units, top of the line
        float lineX = h == 0 ? r.x : h == 1 ? r.x + r.width * 0.5f - line.width / s * 0.5f : r.x + r.width - line.width / s;
        float baseline = y - line.ascent / s;
        glm::vec2 origin = ctx.ToScreen({lineX, baseline});
        glm::vec2 snapped(std::floor(origin.x + 0.5f), std::floor(origin.y + 0.5f));
        size_t from = line.begin;
        if (cull) {  // pen positions grow along a line
            const float left = (visLo.x - lineX - 2 * margin) * s;
            from = size_t(std::partition_point(lay.glyphs.begin() + ptrdiff_t(line.begin), lay.glyphs.begin() + ptrdiff_t(line.end),
                                               [&](const LaidGlyph& lg) { return lg.x + lg.advance < left; }) -
                          lay.glyphs.begin());
        }
        const float right = (visHi.x - lineX + 2 * margin) * s;
        for (size_t i = from; i < line.end; ++i) {
            const LaidGlyph& lg = lay.glyphs[i];
            if (cull && lg.x > right) break;
            if (!atlasGlyphs_[i]) continue;
            const Glyph& g = *atlasGlyphs_[i];
            if (!g.rasterised) continue;
            if (!tex) tex = atlas.texture();
            Color c = lg.hasColor ? Color(lg.color.r, lg.color.g, lg.color.b, lg.color.a * base.a) : base;
            c.r *= tint.r;
            c.g *= tint.g;
            c.b *= tint.b;
            c.a *= alphaMul;
            if (c.a <= 0) continue;
            UiQuad q;
            if (pixelAligned) {
                glm::vec2 lo(snapped.x + std::floor(lg.x + 0.5f) + float(g.left), snapped.y + float(g.top - g.h));
                q.p[0] = lo;
                q.p[1] = lo + glm::vec2(g.w, 0);
                q.p[2] = lo + glm::vec2(g.w, g.h);
                q.p[3] = lo + glm::vec2(0, g.h);
                q.size = {float(g.w), float(g.h)};
                q.clipped = ctx.clipped;
                q.clipRect = ctx.clipRect;
            } else {
                UiRect gr{lineX + (lg.x + float(g.left)) / s, baseline + float(g.top - g.h) / s, float(g.w) / s, float(g.h) / s};
                q = ctx.QuadFor(gr);
            }
            q.color = c;
            q.texture = tex;
            q.coverage = true;
            float W = float(atlas.width()), H = float(atlas.height());
            q.uv = {float(g.ax) / W, float(g.ay) / H, float(g.ax + g.w) / W, float(g.ay + g.h) / H};
            out.push_back(q);
        }
    }
}

}  // namespace engine
