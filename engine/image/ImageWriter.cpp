/*
 * Turns 8-bit pixels into a PNG file, or into PNG or JPEG bytes held in a string. The three
 * writers all pass their size through Sized first, so the encoder never receives a non-positive
 * dimension or a channel count outside 1 to 4.
 */
#include "engine/image/ImageWriter.h"

// The one place the encoder is compiled; everything that writes a picture links this library.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine::image {
namespace {

bool Sized(int width, int height, int channels) { return width > 0 && height > 0 && channels >= 1 && channels <= 4; }

// The encoder may hand one picture over in several pieces, so each is added at the end; context is
// the caller's output string.
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, int channels, const void* pixels) {
    if (!Sized(width, height, channels)) return false;
    // The stride is in bytes: a 100-pixel RGBA row takes 400.
    return stbi_write_png(path.c_str(), width, height, channels, pixels, width * channels) != 0;
}

std::string EncodePng(int width, int height, int channels, const void* pixels) {
    std::string out;
    if (Sized(width, height, channels))
        stbi_write_png_to_func(&Append, &out, width, height, channels, pixels, width * channels);
    return out;
}

std::string EncodeJpeg(int width, int height, int channels, const void* pixels, int quality) {
    std::string out;
    if (Sized(width, height, channels))
        stbi_write_jpg_to_func(&Append, &out, width, height, channels, pixels, quality);
    return out;
}

}  // namespace engine::image
