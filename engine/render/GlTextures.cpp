/*
 * Keeps RGBA textures under integer ids, with a CPU copy of the pixels beside each GL name, so
 * that a lost context can be refilled. Pixels enter through Create; FromResource decodes an image
 * file, passes it to Create and caches the id by path. After a context loss ForgetNames comes
 * first, then Restore, which keeps the ids but gives new names, so callers should hold ids. Id 0
 * stands for no texture.
 */
#include "engine/render/GlTextures.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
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

// An empty directory keeps the current root. Paths already cached, failed ones included, are not
// read again from the new one.
void GlTextures::SetResourceRoot(const std::string& dir) {
    if (!dir.empty()) Root() = dir;
}

namespace {
// Widened to 64 bits before multiplying. 1024x1024 counts as 4194304 bytes; mipmaps and the CPU
// copy are not included.
int64_t TexBytes(int width, int height) { return int64_t(width) * height * 4; }
}  // namespace

GlTextures::~GlTextures() {
    // The tally is corrected before the context check, since it must drop whether or not GL can
    // still be called.
    for (auto& [id, t] : textures_) MemoryTally::Add(MemoryTally::kTextures, -TexBytes(t.width, t.height));
    if (!SDL_GL_GetCurrentContext()) return;  // the context took its textures with it
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
}

int GlTextures::Create(int width, int height, const unsigned char* rgba) {
    if (width <= 0 || height <= 0) {
        Log::Warning("Texture: refused a texture of " + std::to_string(width) + "x" + std::to_string(height));
        return 0;
    }
    Tex t{0, width, height, {}, false};
    // The input is tightly packed, width * height * 4 bytes; null gives transparent black.
    if (rgba) t.pixels.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    else t.pixels.assign(size_t(width) * size_t(height) * 4, 0);
    // Upload reads the pixels, so it must run before t is moved into the map.
    t.name = Upload(t);
    int id = next_++;
    textures_[id] = std::move(t);
    MemoryTally::Add(MemoryTally::kTextures, TexBytes(width, height));
    return id;
}

unsigned GlTextures::Upload(const Tex& t) {
    unsigned name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The flag lives with the pixels, so a restored texture gets its wrapping and mipmaps back.
    if (t.repeatMipmapped) MakeRepeatMipmapped(name);
    return name;
}

void GlTextures::MakeRepeatMipmapped(unsigned name) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // This filter needs the full mipmap chain, or the texture is incomplete; the chain is made
    // from level 0, which must be uploaded by then.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glGenerateMipmap(GL_TEXTURE_2D);
}

// Nothing is deleted here: in a new context the old numbers may belong to other textures.
void GlTextures::ForgetNames() {
    for (auto& [id, t] : textures_) t.name = 0;
}

void GlTextures::Restore() {
    for (auto& [id, t] : textures_) t.name = Upload(t);
}

void GlTextures::Update(int id, int x, int y, int width, int height, const unsigned char* rgba) {
    auto it = textures_.find(id);
    if (it == textures_.end() || width <= 0 || height <= 0) return;
    Tex& t = it->second;
    // An update that sticks out is refused whole, not clipped: x = 60 with width 8 reaches 68 in a
    // texture 64 wide.
    if (x < 0 || y < 0 || x + width > t.width || y + height > t.height) {
        Log::Warning("Texture: update outside texture " + std::to_string(id) + " ignored");
        return;
    }
    // The CPU copy is patched too, or Restore would bring back the old pixels. In a texture 64
    // wide, x = 3, y = 2 starts at byte (2 * 64 + 3) * 4 = 524.
    for (int row = 0; row < height; ++row)
        std::copy_n(rgba + size_t(row) * size_t(width) * 4, size_t(width) * 4,
                    &t.pixels[(size_t(y + row) * size_t(t.width) + size_t(x)) * 4]);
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
    // Without this the path would keep returning a dead id instead of loading the file again.
    std::erase_if(byPath_, [id](const auto& kv) { return kv.second == id; });
}

// Release erases from byPath_ as well, so the ids are gathered first and released after the walk.
// Failed paths that are not kept are dropped too, uncounted, and may be tried again. Textures made
// directly by Create are untouched.
int GlTextures::KeepOnlyResources(const std::unordered_set<std::string>& keep) {
    std::vector<int> gone;
    for (auto it = byPath_.begin(); it != byPath_.end();) {
        if (keep.count(it->first)) {
            ++it;
            continue;
        }
        if (it->second) gone.push_back(it->second);
        it = byPath_.erase(it);
    }
    for (int id : gone) Release(id);
    return int(gone.size());
}

int GlTextures::resourceCount() const {
    int n = 0;
    for (const auto& kv : byPath_) n += kv.second != 0;
    return n;
}

unsigned GlTextures::glName(int id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? 0u : it->second.name;
}

unsigned GlTextures::NameOf(const std::string& path, int id) {
    // A nonzero id wins over the path, even when it is unknown and yields 0.
    if (id) return glName(id);
    if (path.empty()) return 0;
    return glName(FromResource(path));
}

int GlTextures::FromResource(const std::string& path) {
    auto found = byPath_.find(path);
    if (found != byPath_.end()) return found->second;
    byPath_[path] = 0;  // a failure is logged once, not every frame
    std::string file = Root() + "/" + path;
    // Only a dot after the last slash counts as an extension: "a.b/bow" becomes "a.b/bow.png",
    // "bow.jpg" stays.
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
        // Create has already uploaded with clamped edges, so the flag serves later restores and
        // the call changes the present texture.
        textures_[id].repeatMipmapped = true;
        MakeRepeatMipmapped(glName(id));
    }
    byPath_[path] = id;
    return id;
}

}  // namespace engine
