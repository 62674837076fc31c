#pragma once
// The engine's one PNG/JPEG decoder (downloaded pictures, sprite and texture files), on the
// system's libpng and libjpeg-turbo. Only those two formats are read, sides are capped at
// kMaxSide and the pixel count is checked against a budget from the header alone, before any
// pixel is decoded (an oversized picture is reported as "too large").
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // 4 bytes a pixel, top row first
    std::string error;                // empty when decoded
    bool ok() const { return error.empty() && width > 0; }
};

class ImageDecoder {
public:
    static constexpr int kMaxSide = 4096;
    static constexpr long long kMaxPixels = 4096LL * 4096LL;

    // Never throws; a bad, truncated, oversized or unknown file gives an error text and no pixels.
    static DecodedImage Decode(const void* data, size_t size, long long maxPixels = kMaxPixels);
    static DecodedImage Decode(const std::string& bytes, long long maxPixels = kMaxPixels) {
        return Decode(bytes.data(), bytes.size(), maxPixels);
    }
};

}  // namespace engine
