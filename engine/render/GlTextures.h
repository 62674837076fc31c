#pragma once
// Textures on the GPU: the registry the UI and sprites create through, plus PNG resources loaded
// by path ("Textures/wood" -> <resources>/Textures/wood.png) and cached. Needs a current GL context.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/DrawList2D.h"

namespace engine {

class GlTextures : public TextureRegistry {
public:
    ~GlTextures() override;
    int Create(int width, int height, const unsigned char* rgba) override;
    void Update(int id, int x, int y, int width, int height, const unsigned char* rgba) override;
    void Release(int id) override;

    // The GL name of an id (0 when unknown).
    unsigned glName(int id) const;
    // The GL name of what a renderer shows: its texture id if it has one, else its PNG resource
    // (0 for neither).
    unsigned NameOf(const std::string& path, int id);
    // A PNG resource as a texture id; 0 (logged once) when it cannot be read or decoded.
    int FromResource(const std::string& path);
    static void SetResourceRoot(const std::string& dir);
    // A scene change: the PNG resources not in `keep` (the paths the renderers alive now show)
    // are released; they load again if a later scene shows them. Textures made in code belong
    // to their makers and stay. Returns the textures released.
    int KeepOnlyResources(const std::unordered_set<std::string>& keep);
    // PNG resources loaded now.
    int resourceCount() const;

    // A lost context: the GL names are gone with it (nothing is deleted). Restore uploads every
    // texture again from the pixels kept beside it, under the same ids.
    void ForgetNames();
    void Restore();

private:
    struct Tex {
        unsigned name = 0;
        int width = 0, height = 0;
        std::vector<unsigned char> pixels;  // the source, kept for a lost context
        bool repeatMipmapped = false;       // a PNG resource: repeats and has mipmaps
    };
    static unsigned Upload(const Tex& t);
    static void MakeRepeatMipmapped(unsigned name);
    std::unordered_map<int, Tex> textures_;
    std::unordered_map<std::string, int> byPath_;
    int next_ = 1;
};

}  // namespace engine
