#include "engine/render/GlTextures.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MemoryTally.h"
#include "engine/net/ImageDecoder.h"

namespace engine {
namespace {
std::string& Root() {
    static std::string root = QF_RESOURCE_DIR;
    return root;
}
}  // namespace

void GlTextures::SetResourceRoot(const std::string& dir) {
    if (!dir.empty()) Root() = dir;
}

namespace {
int64_t TexBytes(int width, int height) { return int64_t(width) * height * 4; }
}  // namespace

GlTextures::~GlTextures() {
    for (auto& [id, t] : textures_) MemoryTally::Add(MemoryTally::kTextures, -TexBytes(t.width, t.height));
    if (!SDL_GL_GetCurrentContext()) return;  // the context took its textures with it
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
}

int GlTextures::Create(int width, int height, const unsigned char* rgba) {
    if (width <= 0 || height <= 0) {
        Log::Warning("Texture: refused a texture of " + std::to_string(width) + "x" + std::to_string(height));
        return 0;
    }
    Tex t{0, width, height};
    glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    int id = next_++;
    textures_[id] = t;
    MemoryTally::Add(MemoryTally::kTextures, TexBytes(width, height));
    return id;
}

void GlTextures::Update(int id, int x, int y, int width, int height, const unsigned char* rgba) {
    auto it = textures_.find(id);
    if (it == textures_.end() || width <= 0 || height <= 0) return;
    const Tex& t = it->second;
    if (x < 0 || y < 0 || x + width > t.width || y + height > t.height) {
        Log::Warning("Texture: update outside texture " + std::to_string(id) + " ignored");
        return;
    }
    glBindTexture(GL_TEXTURE_2D, t.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void GlTextures::Release(int id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    glDeleteTextures(1, &it->second.name);
    MemoryTally::Add(MemoryTally::kTextures, -TexBytes(it->second.width, it->second.height));
    textures_.erase(it);
    std::erase_if(byPath_, [id](const auto& kv) { return kv.second == id; });
}

unsigned GlTextures::glName(int id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? 0u : it->second.name;
}

unsigned GlTextures::NameOf(const std::string& path, int id) {
    if (id) return glName(id);
    if (path.empty()) return 0;
    return glName(FromResource(path));
}

int GlTextures::FromResource(const std::string& path) {
    auto found = byPath_.find(path);
    if (found != byPath_.end()) return found->second;
    byPath_[path] = 0;  // a failure is logged once, not every frame
    std::string file = Root() + "/" + path;
    if (file.find('.', file.find_last_of('/') + 1) == std::string::npos) file += ".png";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("Texture: cannot read " + file);
        return 0;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DecodedImage img = ImageDecoder::Decode(bytes.data(), bytes.size());
    if (!img.ok()) {
        Log::Error("Texture: " + file + " is not a readable PNG/JPEG within 4096x4096 (" + img.error + ")");
        return 0;
    }
    int id = Create(img.width, img.height, img.rgba.data());
    if (id) {
        glBindTexture(GL_TEXTURE_2D, glName(id));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    byPath_[path] = id;
    return id;
}

}  // namespace engine
