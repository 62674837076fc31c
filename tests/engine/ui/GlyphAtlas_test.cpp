// The glyph atlas keeps every glyph's pixels when it grows or moves to a new texture registry.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/render/DrawList2D.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/GlyphAtlas.h"

namespace {
using engine::Glyph;
using engine::GlyphAtlas;

// Keeps texture pixels as a GL backend would hold them.
class RecordingRegistry : public engine::TextureRegistry {
public:
    struct Tex {
        int w, h;
        std::vector<unsigned char> px;
    };
    int Create(int w, int h, const unsigned char* rgba) override {
        textures[next] = {w, h, std::vector<unsigned char>(rgba, rgba + size_t(w) * h * 4)};
        return next++;
    }
    void Update(int id, int x, int y, int w, int h, const unsigned char* rgba) override {
        Tex& t = textures.at(id);
        ASSERT_LE(x + w, t.w);
        ASSERT_LE(y + h, t.h);
        for (int r = 0; r < h; ++r)
            std::copy(rgba + size_t(r) * w * 4, rgba + size_t(r + 1) * w * 4, &t.px[(size_t(y + r) * t.w + x) * 4]);
    }
    void Release(int id) override { textures.erase(id); }
    // Summed coverage of a glyph's texels in the live texture.
    long Ink(int id, const Glyph& g) const {
        const Tex& t = textures.at(id);
        long sum = 0;
        for (int y = g.ay; y < g.ay + g.h; ++y)
            for (int x = g.ax; x < g.ax + g.w; ++x) sum += t.px[(size_t(y) * t.w + x) * 4 + 3];
        return sum;
    }
    std::map<int, Tex> textures;
    int next = 1;
};

class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::TextureRegistry::SetCurrent(&reg);
        GlyphAtlas::Get().Reset();
    }
    void TearDown() override {
        GlyphAtlas::Get().Reset();
        engine::TextureRegistry::SetCurrent(nullptr);
    }
    RecordingRegistry reg;
};

TEST_F(AtlasTest, GrowingKeepsEarlierGlyphs) {
    TTF_Font* font = engine::FontLibrary::Get("", 120, false, false);
    ASSERT_NE(font, nullptr);
    GlyphAtlas& atlas = GlyphAtlas::Get();
    Glyph first = atlas.Raster(font, U'W');
    ASSERT_TRUE(first.rasterised);
    int tex = atlas.texture();
    long ink = reg.Ink(tex, first);
    EXPECT_GT(ink, 0);
    int startHeight = atlas.height();

    // Large glyphs until the atlas has to grow at least once.
    for (char32_t c = U'A'; atlas.height() == startHeight && c < U'A' + 400; ++c)
        atlas.Raster(engine::FontLibrary::Get("", 120, c % 2 == 0, c % 3 == 0), c);
    ASSERT_GT(atlas.height(), startHeight);
    int grown = atlas.texture();
    EXPECT_NE(grown, tex) << "a taller texture replaces the old one";
    EXPECT_EQ(reg.textures.count(tex), 0u) << "and the old one is released";
    EXPECT_EQ(reg.textures.at(grown).h, atlas.height());
    EXPECT_EQ(reg.Ink(grown, atlas.Raster(font, U'W')), ink);

    // A glyph added after the growth is uploaded into the live texture.
    const Glyph& later = atlas.Raster(font, U'★');
    EXPECT_GT(reg.Ink(grown, later), 0);
}

TEST_F(AtlasTest, NewRegistryGetsTheWholeAtlas) {
    TTF_Font* font = engine::FontLibrary::Get("", 48, true, false);
    GlyphAtlas& atlas = GlyphAtlas::Get();
    Glyph g = atlas.Raster(font, U'⚙');
    long ink = reg.Ink(atlas.texture(), g);
    ASSERT_GT(ink, 0);
    RecordingRegistry window;  // a window opened: its own textures
    engine::TextureRegistry::SetCurrent(&window);
    int id = atlas.texture();
    EXPECT_EQ(window.Ink(id, g), ink);
    atlas.Reset();
    engine::TextureRegistry::SetCurrent(&reg);
}

}  // namespace
