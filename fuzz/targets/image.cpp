// Decoding a downloaded picture (PNG or JPEG), with the default pixel budget and a small one.
#include <cstddef>
#include <cstdint>

#include "engine/net/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (long long budget : {engine::ImageDecoder::kMaxPixels, 64LL * 64LL}) {
        engine::DecodedImage img = engine::ImageDecoder::Decode(data, size, budget);
        if (img.ok()) {
            if (img.width <= 0 || img.height <= 0 || (long long)img.width * img.height > budget) __builtin_trap();
            if (img.rgba.size() != size_t(img.width) * size_t(img.height) * 4) __builtin_trap();
        } else if (img.error.empty() && !img.rgba.empty()) {
            __builtin_trap();
        }
    }
    return 0;
}
