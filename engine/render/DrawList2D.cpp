/*
 * Holds the one draw list shared by the UI and the renderer, and the texture registry in use,
 * which is a null one handing out ids until SetCurrent installs another.
 */
#include "engine/render/DrawList2D.h"

#include <unordered_map>

namespace engine {
namespace {
// Keeps sizes only: what a headless run needs.
class NullTextureRegistry : public TextureRegistry {
public:
    int Create(int, int, const unsigned char*) override { return next_++; }
    void Update(int, int, int, int, int, const unsigned char*) override {}
    void Release(int) override {}

private:
    int next_ = 1;
};
NullTextureRegistry g_null;
TextureRegistry* g_current = nullptr;
}  // namespace

DrawList2D& DrawList2D::Frame() {
    static DrawList2D list;
    return list;
}

TextureRegistry& TextureRegistry::Current() { return g_current ? *g_current : g_null; }
// Null brings back the null registry; the pointer is not owned.
void TextureRegistry::SetCurrent(TextureRegistry* r) { g_current = r; }

}  // namespace engine
