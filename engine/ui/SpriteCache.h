#pragma once
// Sprite textures by resource path ("UI/star" -> resources/UI/star.png, or .jpg), decoded once
// and kept for the run. Rows are stored top row first, as the renderer expects (uv v0 = the
// top edge of a quad).
#include <string>
#include <vector>

namespace engine {

struct Sprite {
    int texture = 0;  // TextureRegistry id
    int width = 0;
    int height = 0;
};

class SpriteCache {
public:
    // The sprite, or null when the file is missing or not a picture (logged once per path).
    static const Sprite* Get(const std::string& path);
    // Decodes PNG or JPEG bytes into RGBA, top row first; false on a bad, oversized or truncated file.
    static bool Decode(const std::string& bytes, int& width, int& height, std::vector<unsigned char>& rgba);
    static void Clear();
};

}  // namespace engine
