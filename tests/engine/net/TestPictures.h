#pragma once
// Pictures made in memory for the decoder and download tests.
#include <cstdint>
#include <string>
#include <vector>

namespace nettest {

// The pixel at (x, y), y = 0 the top row: every pixel differs, so a flipped or shifted decode shows.
std::vector<unsigned char> Pattern(int width, int height);
std::string EncodePng(int width, int height);  // Pattern() as PNG
// Pattern() as a grey PNG of 1 (grey: the red byte) or 2 channels (grey and alpha: red and green).
std::string EncodePng(int width, int height, int channels);
std::string EncodeJpeg(int width, int height); // a flat grey JPEG
// A PNG signature and header chunk claiming the given size, with no pixel data after it.
std::string PngHeaderOnly(uint32_t width, uint32_t height);

}  // namespace nettest
