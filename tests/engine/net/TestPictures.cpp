/*
 * Builds picture bytes in memory, so the tests need no image files. Real images start as raw pixel
 * buffers and go through the engine's own encoders, while the header-only PNG is put together byte
 * by byte with a checksum computed here.
 */
#include "TestPictures.h"

#include "engine/image/ImageWriter.h"

namespace nettest {
namespace {

// Bitwise CRC-32 as PNG uses it. Subtracting the low bit from zero gives a mask of all ones or all
// zeros, so the polynomial is applied without a branch.
uint32_t Crc32(const std::string& bytes) {
    uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void AppendBigEndian(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xff);
}

}  // namespace

std::vector<unsigned char> Pattern(int width, int height) {
    std::vector<unsigned char> px(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &px[(size_t(y) * width + x) * 4];
            p[0] = static_cast<unsigned char>(x * 40 + 10);
            p[1] = static_cast<unsigned char>(y * 60 + 20);
            p[2] = static_cast<unsigned char>((x + y) * 7);
            p[3] = static_cast<unsigned char>(255 - x - y);
        }
    return px;
}

std::string EncodePng(int width, int height) {
    auto px = Pattern(width, height);
    return engine::image::EncodePng(width, height, 4, px.data());
}

// Copies the first channels bytes of each RGBA pixel, so channels must not exceed 4.
std::string EncodePng(int width, int height, int channels) {
    auto px = Pattern(width, height);
    std::vector<unsigned char> grey(size_t(width) * height * channels);
    for (size_t i = 0; i < size_t(width) * height; ++i)
        for (int c = 0; c < channels; ++c) grey[i * channels + c] = px[i * 4 + c];
    return engine::image::EncodePng(width, height, channels, grey.data());
}

std::string EncodeJpeg(int width, int height) {
    std::vector<unsigned char> px(size_t(width) * height * 3, 128);
    return engine::image::EncodeJpeg(width, height, 3, px.data(), 90);
}

std::string PngHeaderOnly(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    std::string chunk("IHDR");
    AppendBigEndian(chunk, w);
    AppendBigEndian(chunk, h);
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    chunk += std::string("\x08\x06\0\0\0", 5);  // 8 bits, RGBA, no interlace
    // The length counts 4 + 4 + 5 = 13 data bytes, without the type; the checksum below covers
    // type and data.
    AppendBigEndian(s, 13);
    s += chunk;
    AppendBigEndian(s, Crc32(chunk));
    return s;
}

}  // namespace nettest
