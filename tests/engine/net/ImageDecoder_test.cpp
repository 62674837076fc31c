// PNG/JPEG decoding: RGBA top row first, and refusal of anything broken or too big.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestPictures.h"
#include "engine/net/ImageDecoder.h"

namespace {
using engine::DecodedImage;
using engine::ImageDecoder;

// Feeds the picture decoder bytes made in memory, plus one file kept on disk, and checks both what
// it returns and what it refuses. Good pictures must come back as four bytes per pixel whatever
// channels the source had. Two tables cover refusals: one asks only for an error and no pixels,
// the other also for a message that names the claimed size. The last test fixes the exact edge of
// the pixel budget.
TEST(ImageDecoder, PngComesBackAsRgbaTopRowFirst) {
    DecodedImage img = ImageDecoder::Decode(nettest::EncodePng(5, 3));
    ASSERT_TRUE(img.ok()) << img.error;
    // Width and height differ so that swapping them would show.
    EXPECT_EQ(img.width, 5);
    EXPECT_EQ(img.height, 3);
    EXPECT_EQ(img.rgba, nettest::Pattern(5, 3));
}

TEST(ImageDecoder, JpegAndGreyPicturesStillGiveFourChannels) {
    DecodedImage img = ImageDecoder::Decode(nettest::EncodeJpeg(8, 4));
    ASSERT_TRUE(img.ok()) << img.error;
    EXPECT_EQ(img.width, 8);
    EXPECT_EQ(img.height, 4);
    ASSERT_EQ(img.rgba.size(), 8u * 4 * 4);
    // JPEG has no alpha, so the decoder must fill it in as fully opaque.
    EXPECT_EQ(img.rgba[3], 255);
    // JPEG is lossy, so the value may be off by a little; the PNG checks compare exactly.
    EXPECT_NEAR(img.rgba[0], 128, 3);

    for (int channels : {1, 2}) {  // grey, grey with alpha
        DecodedImage grey = ImageDecoder::Decode(nettest::EncodePng(4, 2, channels));
        ASSERT_TRUE(grey.ok()) << grey.error;
        ASSERT_EQ(grey.rgba.size(), 4u * 2 * 4);
        // The expected bytes come from the four-channel pattern. Grey must repeat the pattern's
        // first byte in red, green and blue. With two channels the second one is alpha, so it is
        // compared with the pattern's second byte; with one channel alpha must be 255.
        const std::vector<unsigned char> want = nettest::Pattern(4, 2);
        for (size_t i = 0; i < grey.rgba.size(); i += 4) {
            EXPECT_EQ(grey.rgba[i], want[i]) << channels << " channels, byte " << i;
            EXPECT_EQ(grey.rgba[i + 1], want[i]);
            EXPECT_EQ(grey.rgba[i + 2], want[i]);
            EXPECT_EQ(grey.rgba[i + 3], channels == 2 ? want[i + 1] : 255);
        }
    }
}

// A real JPEG whose frame header is made to claim the given size.
std::string JpegClaiming(uint16_t w, uint16_t h) {
    std::string s = nettest::EncodeJpeg(16, 16);
    // FF C0 marks a baseline frame header. After the two marker bytes come two of length and one
    // of precision, so the height starts at offset 5 and the width at 7, high byte first. A claim
    // of 20000 is 0x4E20 and is written as 4E 20.
    const size_t sof = s.find("\xff\xc0");
    // An empty string makes the case that uses it fail, since that case expects a message about
    // the size.
    if (sof == std::string::npos) return {};
    s[sof + 5] = char(h >> 8), s[sof + 6] = char(h & 0xff);
    s[sof + 7] = char(w >> 8), s[sof + 8] = char(w & 0xff);
    return s;
}

// A file kept beside this test; a missing one stops the program (its case would prove nothing).
std::string TestFile(const char* name) {
    // The path is built from this source file's location, so the data folder must be reachable
    // there when the test runs.
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / "data" / name;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Catches a file that cannot be opened and one that is empty, as both leave the stream without
    // bytes.
    if (bytes.str().empty()) {
        std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
        std::abort();
    }
    return bytes.str();
}

struct BadCase {
    const char* name;
    std::string bytes;
    long long maxPixels;
};

// GoogleTest picks this up to print a parameter; without it a failure would dump the raw picture
// bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class ImageRefused : public ::testing::TestWithParam<BadCase> {};

TEST_P(ImageRefused, GivesAnErrorAndNoPixels) {
    const BadCase& c = GetParam();
    DecodedImage img = ImageDecoder::Decode(c.bytes, c.maxPixels);
    EXPECT_FALSE(img.ok());
    EXPECT_FALSE(img.error.empty());
    EXPECT_TRUE(img.rgba.empty());
}

// 16 x 16 is 256 pixels, so a budget of 255 is one too few.
const std::string kPng = nettest::EncodePng(16, 16);

// The GIF and BMP texts hold zero bytes, so their lengths, 13 and 18, are given; otherwise the
// string would stop at the first zero. A PNG signature takes 8 bytes and its header chunk 25, so a
// cut at 40 leaves a full header and only the start of the next chunk. The 4096 x 4096 header
// passes the size checks and must fail for lack of data, while a width of 4097 is one past the
// side limit.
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
        BadCase{"HeaderClaimsHugeSize", nettest::PngHeaderOnly(60000, 60000), ImageDecoder::kMaxPixels},
        BadCase{"HeaderWithinLimitsButNoData", nettest::PngHeaderOnly(4096, 4096), ImageDecoder::kMaxPixels},
        BadCase{"JpegCutInHalf", nettest::EncodeJpeg(64, 64).substr(0, nettest::EncodeJpeg(64, 64).size() / 2),
                ImageDecoder::kMaxPixels},
        // Huffman code counts that sum past the 256 codes a table holds, before the frame header.
        BadCase{"JpegHuffmanCountsPast256", TestFile("huffman_counts_past_256.jpg"), ImageDecoder::kMaxPixels},
        BadCase{"OverTheCallersBudget", kPng, 255}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// A header that claims more than the budget is reported as too large, from the header alone.
struct OversizeCase {
    const char* name;
    std::string bytes;
    long long maxPixels;
    // The size the message must contain, width first, as in "4097x1".
    const char* size;
};

void PrintTo(const OversizeCase& c, std::ostream* os) { *os << c.name; }

class ImageTooLarge : public ::testing::TestWithParam<OversizeCase> {};

TEST_P(ImageTooLarge, SaysSoWithTheSize) {
    const OversizeCase& c = GetParam();
    DecodedImage img = ImageDecoder::Decode(c.bytes, c.maxPixels);
    EXPECT_FALSE(img.ok());
    EXPECT_TRUE(img.rgba.empty());
    EXPECT_NE(img.error.find("too large"), std::string::npos) << img.error;
    EXPECT_NE(img.error.find(c.size), std::string::npos) << img.error;
}

// 0x7fffffff is the largest side PNG allows. At four bytes per pixel even one such row does not
// fit in 32 bits, so the size has to be judged without overflowing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageTooLarge,
    ::testing::Values(OversizeCase{"Png20000Square", nettest::PngHeaderOnly(20000, 20000), ImageDecoder::kMaxPixels, "20000x20000"},
                      OversizeCase{"PngOnePastTheSide", nettest::EncodePng(4097, 1), ImageDecoder::kMaxPixels, "4097x1"},
                      OversizeCase{"PngAtTheFormatsLimit", nettest::PngHeaderOnly(0x7fffffff, 1), ImageDecoder::kMaxPixels,
                                   "2147483647x1"},
                      OversizeCase{"Jpeg20000Square", JpegClaiming(20000, 20000), ImageDecoder::kMaxPixels, "20000x20000"},
                      OversizeCase{"PngOverTheCallersBudget", kPng, 255, "16x16"},
                      OversizeCase{"JpegOverTheCallersBudget", nettest::EncodeJpeg(16, 16), 255, "16x16"}),
    [](const ::testing::TestParamInfo<OversizeCase>& info) { return std::string(info.param.name); });

// The budget is inclusive: 256 pixels pass at 256 and fail at 255, although a side of 16 is far
// below either number.
TEST(ImageDecoder, BudgetIsCheckedOnThePixelCountNotTheSide) {
    EXPECT_TRUE(ImageDecoder::Decode(kPng, 256).ok());
    EXPECT_FALSE(ImageDecoder::Decode(kPng, 255).ok());
}

}  // namespace
