#pragma once
// Rasterised glyphs of every font size in use, packed into one texture that grows as labels
// need more (from 128 rows, taller by doubling, up to 4096 rows; then it starts over): it is as
// big as the text in use needs. Texture row 0 is the
// top (the renderer's v = 0); a glyph is stored upright, its top row first. Each texel is (a, a, a, a), a = glyph coverage, so the renderer may read any channel.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class TextureRegistry;

struct Glyph {
    bool provided = false;  // the font has this code point
    int advance = 0;        // pixels
    // Bitmap placement relative to the pen on the baseline: left edge, top edge (above the
    // baseline), size. w or h 0: nothing to draw (a space).
    int left = 0, top = 0, w = 0, h = 0;
    // Texel position of the bitmap's top-left corner; valid once rasterised.
    int ax = 0, ay = 0;
    bool rasterised = false;
};

class GlyphAtlas {
public:
    static GlyphAtlas& Get();
    static constexpr int kStartHeight = 128;

    // Metrics of a glyph (no rasterising): advance and placement.
    const Glyph& Measure(TTF_Font* font, char32_t cp);
    // The same glyph, rasterised into the atlas (uploading it), ready to draw.
    const Glyph& Raster(TTF_Font* font, char32_t cp);
    // Calls of Raster so far (tests and benchmarks watch it).
    uint64_t rasterRequests() const { return rasterRequests_; }
    // The texture id in the current registry (made or remade on demand); 0 without a glyph.
    int texture();
    int width() const { return width_; }
    int height() const { return height_; }
    // Bumped whenever the atlas starts over (glyph positions from before are stale).
    uint64_t generation() const { return generation_; }
    void Reset();

private:
    bool Place(int w, int h, int& x, int& y);
    void Grow();
    // Sizes the pixels to the atlas (keep) or frees them, and counts their room.
    void SizePixels(bool keep);

    std::map<std::pair<TTF_Font*, char32_t>, Glyph> glyphs_;
    std::vector<unsigned char> pixels_;  // RGBA, top row first
    int width_ = 1024, height_ = kStartHeight;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    int texture_ = 0;
    TextureRegistry* registry_ = nullptr;
    uint64_t generation_ = 1;
    uint64_t rasterRequests_ = 0;
};

}  // namespace engine
