#pragma once
// Pictures made in memory for the decoder and download tests.
#include <string>
#include <vector>

namespace nettest {

// The pixel at (x, y), y = 0 the top row: every pixel differs, so a flipped or shifted decode shows.
std::vector<unsigned char> Pattern(int width, int height);
std::string EncodePng(int width, int height);  // Pattern() as PNG
std::string EncodeJpeg(int width, int height); // a flat grey JPEG

}  // namespace nettest
