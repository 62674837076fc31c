/*
 * Loads pictures by path into textures of the current registry and remembers the outcome for each
 * path. All state sits in one table bound to the registry its textures were made in; Get empties
 * it when another registry becomes current.
 */
#include "engine/ui/SpriteCache.h"

#include <cstring>
#include <optional>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/net/ImageDecoder.h"
#include "engine/render/DrawList2D.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {
// ok stays false after a failed load.
struct Entry {
    Sprite sprite;
    bool ok = false;
};
struct State {
    std::unordered_map<std::string, Entry> entries;
    TextureRegistry* registry = nullptr;  // the registry the textures were made in
};
State& S() {
    static State s;
    return s;
}
}  // namespace

bool SpriteCache::Decode(const std::string& bytes, int& width, int& height, std::vector<unsigned char>& rgba) {
    DecodedImage img = ImageDecoder::Decode(bytes);
    // The outputs are written only on success; on failure the caller's values stay as they were.
    if (!img.ok()) return false;
    width = img.width;
    height = img.height;
    rgba = std::move(img.rgba);
    return true;
}

const Sprite* SpriteCache::Get(const std::string& path) {
    if (path.empty()) return nullptr;
    State& s = S();
    TextureRegistry* reg = &TextureRegistry::Current();
    if (reg != s.registry) {
        // A window appeared (or went away): textures of the old registry mean nothing here.
        s.entries.clear();
        s.registry = reg;
    }
    auto it = s.entries.find(path);
    if (it != s.entries.end()) return it->second.ok ? &it->second.sprite : nullptr;

    // Inserted before loading, so the failing returns below leave an entry that answers later
    // calls with null, without another read or warning. Rehashing does not move the entries, so
    // returned pointers hold until the table is emptied.
    Entry& e = s.entries[path];
    std::optional<std::string> bytes;
    // The match is case-sensitive. A path without a known ending tries .png first, then .jpg.
    bool hasExt = path.size() > 4 && (path.ends_with(".png") || path.ends_with(".jpg") || path.ends_with(".jpeg"));
    if (hasExt) {
        bytes = Resources::ReadFile(path);
    } else {
        bytes = Resources::ReadFile(path + ".png");
        if (!bytes) bytes = Resources::ReadFile(path + ".jpg");
    }
    if (!bytes) {
        Log::Warning("Sprite '" + path + "' not found");
        return nullptr;
    }
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    if (!Decode(*bytes, w, h, rgba)) {
        Log::Warning("Sprite '" + path + "' is not a readable PNG or JPEG picture (at most 4096x4096)");
        return nullptr;
    }
    e.sprite = {reg->Create(w, h, rgba.data()), w, h};
    e.ok = e.sprite.texture != 0;
    return e.ok ? &e.sprite : nullptr;
}

void SpriteCache::Clear() {
    State& s = S();
    // Textures are released only while their registry is still the current one; otherwise the
    // stored pointer is not followed.
    if (s.registry && s.registry == &TextureRegistry::Current())
        for (auto& [path, e] : s.entries)
            if (e.ok) s.registry->Release(e.sprite.texture);
    s.entries.clear();
    s.registry = nullptr;
}

}  // namespace engine
