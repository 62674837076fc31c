// PNG/JPEG decoding: RGBA top row first, and refusal of anything broken or too big.
#include <gtest/gtest.h>

#include <string>

#include "TestPictures.h"
#include "engine/net/ImageDecoder.h"

namespace {
using engine::DecodedImage;
using engine::ImageDecoder;

// Encodes known pictures, decodes them again and compares size and pixels with the pattern they
// came from. The refusals run through one table: each row's bytes must give an error and no
// pixels, whether they are no picture, cut short or over a limit. Oversized pictures are mostly
// stood in for by a bare header, so no large picture has to be built.
TEST(ImageDecoder, PngComesBackAsRgbaTopRowFirst) {
    DecodedImage img = ImageDecoder::Decode(nettest::EncodePng(5, 3));
    ASSERT_TRUE(img.ok()) << img.error;
    EXPECT_EQ(img.width, 5);
    EXPECT_EQ(img.height, 3);
    EXPECT_EQ(img.rgba, nettest::Pattern(5, 3));
}

TEST(ImageDecoder, JpegAndGreyPicturesStillGiveFourChannels) {
    DecodedImage img = ImageDecoder::Decode(nettest::EncodeJpeg(8, 4));
    ASSERT_TRUE(img.ok()) << img.error;
    EXPECT_EQ(img.width, 8);
    EXPECT_EQ(img.height, 4);
    // 8 x 4 pixels at 4 bytes each, 128 bytes. The check is an ASSERT because the lines below
    // index into the buffer.
    ASSERT_EQ(img.rgba.size(), 8u * 4 * 4);
    // JPEG carries no alpha, so the decoder has to fill it in as opaque.
    EXPECT_EQ(img.rgba[3], 255);
    // JPEG is lossy, hence a tolerance instead of an exact value.
    EXPECT_NEAR(img.rgba[0], 128, 3);
}

// A PNG signature and header chunk claiming the given size, with no pixel data after it.
std::string PngHeaderOnly(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // The length is passed explicitly because the text starts with zero bytes, which would
    // otherwise end it at once. 0x0d is 13, the size of the chunk's data: two 4-byte sides and the
    // 5 bytes added below.
    s += std::string("\0\0\0\x0dIHDR", 8);
    // PNG stores numbers with the highest byte first: 60000 is 0xEA60 and is written as 00 00 EA
    // 60.
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xff);
    s += std::string("\x08\x06\0\0\0", 5);  // 8 bits, RGBA, no interlace
    s += std::string("\0\0\0\0", 4);        // CRC (stb does not check it)
    return s;
}

struct BadCase {
    const char* name;
    std::string bytes;
    long long maxPixels;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class ImageRefused : public ::testing::TestWithParam<BadCase> {};

TEST_P(ImageRefused, GivesAnErrorAndNoPixels) {
    const BadCase& c = GetParam();
    DecodedImage img = ImageDecoder::Decode(c.bytes, c.maxPixels);
    EXPECT_FALSE(img.ok());
    EXPECT_FALSE(img.error.empty());
    EXPECT_TRUE(img.rgba.empty());
}

// 16 x 16 is 256 pixels, so a budget of 255 is short by exactly one.
const std::string kPng = nettest::EncodePng(16, 16);

// 4097 x 1 has few pixels but is one past the side limit of 4096. 60000 x 60000 is 3.6 billion
// pixels, more than a signed 32-bit int can hold. 4096 x 4096 passes the limits and must fail for
// its missing data instead. Byte 40 lies just past the signature and header chunk, which take 33.
// Literals with zero bytes inside need their explicit lengths.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageRefused,
    ::testing::Values(
        BadCase{"Empty", "", ImageDecoder::kMaxPixels},
        BadCase{"Garbage", std::string(300, '\x5a'), ImageDecoder::kMaxPixels},
        BadCase{"TextDocument", "{\"responseCode\": \"1\"}", ImageDecoder::kMaxPixels},
        BadCase{"GifNotCompiledIn", std::string("GIF89a\x01\0\x01\0\x80\0\0", 13), ImageDecoder::kMaxPixels},
        BadCase{"BmpNotCompiledIn", std::string("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18),
                ImageDecoder::kMaxPixels},
        BadCase{"PngCutAfterHeader", kPng.substr(0, 40), ImageDecoder::kMaxPixels},
        BadCase{"PngCutInHalf", kPng.substr(0, kPng.size() / 2), ImageDecoder::kMaxPixels},
        BadCase{"SignatureOnly", kPng.substr(0, 8), ImageDecoder::kMaxPixels},
        BadCase{"WiderThanTheSideLimit", nettest::EncodePng(4097, 1), ImageDecoder::kMaxPixels},
        BadCase{"HeaderClaimsHugeSize", PngHeaderOnly(60000, 60000), ImageDecoder::kMaxPixels},
        BadCase{"HeaderWithinLimitsButNoData", PngHeaderOnly(4096, 4096), ImageDecoder::kMaxPixels},
        BadCase{"OverTheCallersBudget", kPng, 255}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// The budget is inclusive: 256 pixels fit in 256. Both sides are only 16, so comparing a side with
// 255 would wrongly let the second call pass.
TEST(ImageDecoder, BudgetIsCheckedOnThePixelCountNotTheSide) {
    EXPECT_TRUE(ImageDecoder::Decode(kPng, 256).ok());
    EXPECT_FALSE(ImageDecoder::Decode(kPng, 255).ok());
}

}  // namespace
