#pragma once
// Pictures written out: screenshots, and the pictures the tests make in memory. Pixels are 8 bits
// per channel, rows packed, the top row first; channels is 1 (grey) to 4 (RGBA).
#include <string>

namespace engine::image {

// False when the file cannot be written (or the size is not a picture's).
bool WritePng(const std::string& path, int width, int height, int channels, const void* pixels);
// The file's bytes; empty when the size is not a picture's.
std::string EncodePng(int width, int height, int channels, const void* pixels);
// quality 1..100.
std::string EncodeJpeg(int width, int height, int channels, const void* pixels, int quality);

}  // namespace engine::image
