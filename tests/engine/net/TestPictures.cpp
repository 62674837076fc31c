#include "TestPictures.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace nettest {
namespace {
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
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
    std::string out;
    auto px = Pattern(width, height);
    stbi_write_png_to_func(&Append, &out, width, height, 4, px.data(), width * 4);
    return out;
}

std::string EncodePng(int width, int height, int channels) {
    std::string out;
    auto px = Pattern(width, height);
    std::vector<unsigned char> grey(size_t(width) * height * channels);
    for (size_t i = 0; i < size_t(width) * height; ++i)
        for (int c = 0; c < channels; ++c) grey[i * channels + c] = px[i * 4 + c];
    stbi_write_png_to_func(&Append, &out, width, height, channels, grey.data(), width * channels);
    return out;
}

std::string EncodeJpeg(int width, int height) {
    std::string out;
    std::vector<unsigned char> px(size_t(width) * height * 3, 128);
    stbi_write_jpg_to_func(&Append, &out, width, height, 3, px.data(), 90);
    return out;
}

}  // namespace nettest
