/*
 * Turns PNG or JPEG bytes into RGBA pixels in two library calls, one for the dimensions and one
 * for the pixels. Failures return early with an error text.
 */
#include "engine/net/ImageDecoder.h"

#include <climits>
#include <cstring>

// Only the two formats the game reads, and a side cap, keep the decoder's attack surface small.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_MAX_DIMENSIONS 4096
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The library enforces the macro and callers see kMaxSide, so the two have to change together.
static_assert(engine::ImageDecoder::kMaxSide == STBI_MAX_DIMENSIONS);

namespace engine {

DecodedImage ImageDecoder::Decode(const void* data, size_t size, long long maxPixels) {
    DecodedImage out;
    if (!data || size == 0) {
        out.error = "no image bytes";
        return out;
    }
    // The library takes the length as an int; a larger size would not survive the cast below.
    if (size > size_t(INT_MAX)) {
        out.error = "the image file is too large";
        return out;
    }
    auto* bytes = static_cast<const stbi_uc*>(data);
    const int len = int(size);
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(bytes, len, &w, &h, &comp)) {
        out.error = std::string("not a readable PNG or JPEG (") + stbi_failure_reason() + ")";
        return out;
    }
    // Widened before multiplying so the product cannot overflow an int. With a budget of 1000000,
    // 1000x1000 passes and 1001x1000 is refused.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || (long long)w * h > maxPixels) {
        out.error = "the image is " + std::to_string(w) + "x" + std::to_string(h) + ", over the size limit";
        return out;
    }
    // The last argument forces four channels whatever the file holds, which the copy of w * h * 4
    // bytes relies on.
    stbi_uc* px = stbi_load_from_memory(bytes, len, &w, &h, &comp, 4);
    if (!px) {
        out.error = std::string("the image cannot be decoded (") + stbi_failure_reason() + ")";
        return out;
    }
    out.width = w;
    out.height = h;
    out.rgba.resize(size_t(w) * size_t(h) * 4);
    std::memcpy(out.rgba.data(), px, out.rgba.size());
    stbi_image_free(px);
    return out;
}

}  // namespace engine
