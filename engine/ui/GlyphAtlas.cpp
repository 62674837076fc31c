/*
 * Measures glyphs, draws them into a pixel buffer in memory and mirrors that buffer to a texture.
 * Raster starts from the entry Measure caches, gets room from Place, copies the coverage and
 * tightens the placement to the inked pixels. The buffer is the master copy: growth or a change of
 * registry drops the texture id, and texture() rebuilds it from the pixels. Reset discards the
 * glyph entries, so references and atlas positions obtained earlier hold only while generation()
 * is unchanged.
 */
#include "engine/ui/GlyphAtlas.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/MemoryTally.h"
#include "engine/render/DrawList2D.h"

namespace engine {
namespace {
constexpr int kMaxHeight = 4096;
constexpr int kStartHeight = GlyphAtlas::kStartHeight;
constexpr int kPad = 1;
}  // namespace

GlyphAtlas& GlyphAtlas::Get() {
    static GlyphAtlas a;
    return a;
}

const Glyph& GlyphAtlas::Measure(TTF_Font* font, char32_t cp) {
    auto key = std::make_pair(font, cp);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    if (font && TTF_GlyphIsProvided32(font, Uint32(cp))) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
        if (TTF_GlyphMetrics32(font, Uint32(cp), &minx, &maxx, &miny, &maxy, &adv) == 0) {
            g.provided = true;
            g.advance = adv;
            g.left = minx;
            g.top = maxy;
            g.w = std::max(0, maxx - minx);
            g.h = std::max(0, maxy - miny);
        }
    }
    return glyphs_.emplace(key, g).first->second;
}

// Fills shelves left to right, leaving one spare column and row after each glyph. At width 1024
// with shelfX_ 1000, a glyph 30 wide needs 1031, so it opens a new shelf below the tallest glyph
// of the current one.
bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    if (w + kPad > width_) return false;
    if (shelfX_ + w + kPad > width_) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    // One doubling may not be enough: shelfY_ 100 and h 200 need 301 rows, so 128 grows to 256 and
    // then 512.
    while (shelfY_ + h + kPad > height_) {
        if (height_ >= kMaxHeight) return false;
        Grow();
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPad;
    shelfH_ = std::max(shelfH_, h + kPad);
    return true;
}

void GlyphAtlas::SizePixels(bool keep) {
    const int64_t before = int64_t(pixels_.capacity());
    if (keep) {
        // The width stays fixed, so added rows go at the end of the buffer and existing texels
        // keep their offsets.
        pixels_.resize(size_t(width_) * height_ * 4, 0);
    } else {
        pixels_.clear();
        pixels_.shrink_to_fit();
    }
    // Counts the change in capacity, not size, because that is the memory really held.
    MemoryTally::Add(MemoryTally::kGlyphAtlas, int64_t(pixels_.capacity()) - before);
}

void GlyphAtlas::Grow() {
    height_ = std::min(height_ * 2, kMaxHeight);
    SizePixels(true);
    // New rows go below the old ones, so glyphs keep their texels; the texture is remade bigger.
    if (texture_ && registry_ && registry_ == &TextureRegistry::Current()) registry_->Release(texture_);
    texture_ = 0;
}

void GlyphAtlas::Reset() {
    glyphs_.clear();
    SizePixels(false);
    height_ = kStartHeight;
    shelfX_ = shelfY_ = shelfH_ = 0;
    if (texture_ && registry_ && registry_ == &TextureRegistry::Current()) registry_->Release(texture_);
    texture_ = 0;
    registry_ = nullptr;
    ++generation_;
}

int GlyphAtlas::texture() {
    TextureRegistry* reg = &TextureRegistry::Current();
    // A texture id means something only to the registry that made it, so after a switch the old id
    // is forgotten without a release.
    if (reg != registry_) {
        registry_ = reg;
        texture_ = 0;
    }
    if (!texture_) {
        if (pixels_.empty()) SizePixels(true);
        texture_ = registry_->Create(width_, height_, pixels_.data());
    }
    return texture_;
}

const Glyph& GlyphAtlas::Raster(TTF_Font* font, char32_t cp) {
    ++rasterRequests_;
    // Called for its side effect: it creates the measured entry that the next line looks up.
    // Without it, operator[] would insert a blank glyph marked as not provided.
    const Glyph& m = Measure(font, cp);
    Glyph& g = glyphs_[{font, cp}];
    (void)m;
    if (g.rasterised || !g.provided || g.w == 0 || g.h == 0) return g;
    if (pixels_.empty()) SizePixels(true);

    SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, Uint32(cp), SDL_Color{255, 255, 255, 255});
    if (!raw) {
        // A zero size makes later calls leave at the early return above, so a failed glyph is not
        // rendered again until Reset.
        g.w = g.h = 0;
        return g;
    }
    // SDL2_ttf renders blended glyphs as ARGB8888 already; other builds get converted.
    SDL_Surface* surf = raw;
    if (raw->format->format != SDL_PIXELFORMAT_ARGB8888) {
        surf = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
    }
    if (!surf) {
        g.w = g.h = 0;
        return g;
    }
    // The surface is one line tall with the baseline at the font's ascent; its left edge sits at
    // the pen, or further left for a glyph that reaches behind it. Crop to the inked pixels.
    int asc = TTF_FontAscent(font);
    // With left -2, column 0 of the surface lies 2 pixels behind the pen; with left 3 it lies at
    // the pen and the ink starts further in.
    int originX = std::min(0, g.left);
    SDL_LockSurface(surf);
    auto alphaAt = [&](int x, int y) {
        // The pitch is in bytes and may exceed the row's pixels, so the row offset is applied
        // before the cast to 32-bit texels.
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surf->pixels) + y * surf->pitch);
        return Uint8(row[x] >> 24);
    };
    // The bounds start inverted, so x1 is still -1 after the scan if no pixel has ink.
    int x0 = surf->w, y0 = surf->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surf->h; ++y)
        for (int x = 0; x < surf->w; ++x)
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) {
        SDL_UnlockSurface(surf);
        SDL_FreeSurface(surf);
        g.w = g.h = 0;
        return g;
    }
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    int ax = 0, ay = 0;
    if (!Place(w, h, ax, ay)) {
        // Full at the largest size: start over. Labels drawn this frame re-rasterise as they go.
        SDL_UnlockSurface(surf);
        SDL_FreeSurface(surf);
        Log::Warning("Text: glyph atlas full, starting over");
        // Reset clears glyphs_, which leaves g dangling, so the glyph is looked up afresh by the
        // recursive call and g is not touched again.
        Reset();
        return Raster(font, cp);
    }
    // A tightly packed copy for the upload, since the glyph's rows in the atlas buffer lie a full
    // atlas width apart.
    std::vector<unsigned char> sub(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        int srcRow = y0 + y;
        for (int x = 0; x < w; ++x) {
            Uint8 a = alphaAt(x0 + x, srcRow);
            unsigned char* d = &sub[(size_t(y) * w + x) * 4];
            d[0] = d[1] = d[2] = d[3] = a;
            unsigned char* p = &pixels_[((size_t(ay) + y) * width_ + ax + x) * 4];
            p[0] = p[1] = p[2] = p[3] = a;
        }
    }
    SDL_UnlockSurface(surf);
    SDL_FreeSurface(surf);
    // Replaces the measured placement with that of the cropped ink: with an ascent of 20 and the
    // first inked row at 6, top becomes 14 above the baseline.
    g.left = originX + x0;
    g.top = asc - y0;
    g.w = w;
    g.h = h;
    g.ax = ax;
    g.ay = ay;
    g.rasterised = true;
    // Upload just this glyph when the texture exists; otherwise texture() uploads everything.
    if (texture_ && registry_ == &TextureRegistry::Current()) registry_->Update(texture_, ax, ay, w, h, sub.data());
    return g;
}

}  // namespace engine
