// Sprites by resource path: decoded into textures, bad files refused without a crash.
#include <filesystem>
#include <fstream>

#include "UiTestFixture.h"
#include "engine/core/Log.h"
#include "engine/image/ImageWriter.h"
#include "engine/resources/Resources.h"
#include "engine/ui/SpriteCache.h"

namespace {

// Checks how picture files and raw pixels end up as textured quads. SetUp builds a throwaway
// resource root holding one good and one broken picture and points Resources at it; TearDown puts
// the old root back and deletes the directory. Most tests make an Image, run a frame with Step and
// inspect the quad that frame drew, because the effect of a new sprite or picture is only visible
// in the draw list after a frame. Decoding is also tested directly on bytes, without a canvas.
class Sprites : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The process id keeps test processes running side by side from writing into, or deleting,
        // each other's directory.
        dir = std::filesystem::temp_directory_path() / ("qf_ui_sprites_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "UI");
        oldRoot = engine::Resources::Root();
        engine::Resources::SetRoot(dir.string());
        // Cleared here and again in TearDown, so that no picture kept from one root is served
        // under another.
        engine::SpriteCache::Clear();
        // A 40x20 picture: red on the left half, blue on the right, top row marked green.
        std::vector<unsigned char> px(40 * 20 * 4);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) {
                // Rows are stored top first, four bytes a pixel: x 3, y 2 starts at (2 * 40 + 3) *
                // 4 = 332.
                unsigned char* p = &px[(y * 40 + x) * 4];
                p[0] = x < 20 ? 255 : 0;
                p[1] = y == 0 ? 255 : 0;
                p[2] = x < 20 ? 0 : 255;
                p[3] = 255;
            }
        engine::image::WritePng((dir / "UI" / "flag.png").string(), 40, 20, 4, px.data());
        // Begins with the real PNG signature, so looking at the first bytes is not enough to
        // reject it. The temporary stream closes at the end of the statement, which puts the file
        // on disk before anything reads it.
        std::ofstream(dir / "UI" / "broken.png") << "\x89PNG\r\n\x1a\nthis is not a picture";
        canvas = MakeCanvas();
    }
    void TearDown() override {
        engine::SpriteCache::Clear();
        engine::Resources::SetRoot(oldRoot);
        std::filesystem::remove_all(dir);
    }
    // The sprite is named relative to the resource root and without its extension: "UI/flag"
    // stands for UI/flag.png.
    engine::Image* MakeImage(const std::string& sprite, glm::vec2 size) {
        auto* img = MakeRect("img", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size)
                        ->gameObject()
                        .AddComponent<engine::Image>();
        img->sprite = sprite;
        return img;
    }
    // Uses EXPECT because gtest's ASSERT macros need a function returning void; callers therefore
    // check for null themselves. The pointer leads into the current frame's list, so fetch it
    // again after every Step.
    const engine::UiQuad* OnlyQuad() {
        auto& q = engine::DrawList2D::Frame().quads;
        EXPECT_EQ(q.size(), 1u);
        return q.empty() ? nullptr : &q[0];
    }
    std::filesystem::path dir;
    std::string oldRoot;
    engine::GameObject* canvas = nullptr;
};

TEST_F(Sprites, DecodesTopRowFirstAndKeepsAspectWhenAsked) {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    std::ifstream in(dir / "UI" / "flag.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_TRUE(engine::SpriteCache::Decode(bytes, w, h, rgba));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(rgba[1], 255) << "row 0 is the picture's top row";
    // The green byte of the first pixel in the bottom row. A picture decoded upside down would
    // have 255 here and 0 at index 1.
    EXPECT_EQ(rgba[(19 * 40) * 4 + 1], 0);

    engine::Image* img = MakeImage("UI/flag", {200, 200});
    Step();
    const engine::UiQuad* q = OnlyQuad();
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q->texture, 0);
    EXPECT_NEAR(q->size.y, 200, 0.01f);
    img->preserveAspect = true;
    Step();
    q = OnlyQuad();
    ASSERT_NE(q, nullptr);
    EXPECT_NEAR(q->size.x, 200, 0.01f);
    EXPECT_NEAR(q->size.y, 100, 0.01f) << "2:1 picture fitted into a square";
    // A height of 100 centred on 360 runs from 310 to 410, and the first corner is a lower one.
    EXPECT_NEAR(q->p[0].y, 310, 0.01f) << "centred vertically";
}

TEST_F(Sprites, MissingOrBrokenPicturesDrawFlatAndAreLoggedOnce) {
    engine::Log::ClearCapture();
    engine::Image* img = MakeImage("UI/nothing", {50, 50});
    // Three frames with the missing sprite but one warning expected: the failure must not be
    // reported again each frame.
    Step(3);
    const engine::UiQuad* q = OnlyQuad();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->texture, 0) << "drawn as a flat rectangle";
    size_t warned = 0;
    for (const std::string& l : engine::Log::Lines()) warned += l.find("Sprite 'UI/nothing' not found") != std::string::npos;
    EXPECT_EQ(warned, 1u);

    img->sprite = "UI/broken";
    Step();
    q = OnlyQuad();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->texture, 0);
    EXPECT_TRUE(engine::Log::Contains("Sprite 'UI/broken' is not a readable PNG or JPEG picture"));
}

TEST_F(Sprites, RunTimePictureReplacesTheSpriteUntilCleared) {
    engine::Image* img = MakeImage("", {100, 100});
    img->preserveAspect = true;
    // Four bytes for each of 4x1 pixels, 16 in all. Fitted into 100x100, the 4:1 shape becomes
    // 100x25.
    img->SetPicture(std::vector<unsigned char>(4 * 4 * 1, 255), 4, 1);  // a 4:1 strip
    Step();
    const engine::UiQuad* q = OnlyQuad();
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q->texture, 0);
    EXPECT_NEAR(q->size.y, 25, 0.01f);
    img->SetPicture({1, 2, 3}, 4, 1);  // wrong size: refused, back to the flat rectangle
    EXPECT_FALSE(img->hasPicture());
    Step();
    q = OnlyQuad();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->texture, 0);
    // preserveAspect is still on, but with no picture there is no ratio to keep, so the rectangle
    // fills its full height again.
    EXPECT_NEAR(q->size.y, 100, 0.01f);
}

TEST(SpriteDecode, RefusesPicturesOverTheSizeCap) {
    // A PNG header that announces 5000x5000 pixels (the body never comes).
    std::string png = "\x89PNG\r\n\x1a\n";
    // PNG stores integers with the high byte first: 5000 is 0x1388 and goes out as 00 00 13 88.
    auto be32 = [&](uint32_t v) {
        for (int i = 3; i >= 0; --i) png += char((v >> (8 * i)) & 0xFF);
    };
    // Payload length of the header chunk: 4 bytes of width, 4 of height and the 5 appended below.
    be32(13);
    png += "IHDR";
    be32(5000);
    be32(5000);
    // The length is given explicitly, as the zero bytes would otherwise end the string early.
    png += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0);  // CRC, unchecked
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    EXPECT_FALSE(engine::SpriteCache::Decode(png, w, h, rgba));
    EXPECT_TRUE(rgba.empty());
    EXPECT_FALSE(engine::SpriteCache::Decode("", w, h, rgba));
    // The same header at 64x64 passes the size check but has no pixel data.
    png.replace(16, 8, std::string("\0\0\0\x40\0\0\0\x40", 8));
    // The size fields sit at offset 16, after 8 bytes of signature, 4 of length and 4 of chunk
    // type. With them now at 64, this refusal can only come from the missing data.
    EXPECT_FALSE(engine::SpriteCache::Decode(png, w, h, rgba));
}

}  // namespace
