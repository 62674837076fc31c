#pragma once
// What the UI hands the renderer each frame: screen-space quads in draw order (later on top).
// The UI module fills it (the null backend computes the same list, so headless runs lay out and
// hit-test exactly as a window does); the GL backend draws it after the 3D scene.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

struct UiQuad {
    // Corners in window pixels, origin bottom-left: bottom-left, bottom-right, top-right, top-left
    // of the rect (a rotated or scaled rect gives any parallelogram).
    glm::vec2 p[4];
    glm::vec2 size{0};        // the rect's own size in pixels (for the corner radius)
    float radius = 0;         // corner radius in pixels; 0 = sharp
    Color color;
    int texture = 0;          // 0: plain colour; else an id from TextureRegistry
    bool coverage = false;    // texture holds glyph coverage in its alpha channel, tinted by color
    glm::vec4 uv{0, 0, 1, 1}; // u0, v0 (top-left of the picture region), u1, v1 (bottom-right);
                              // v = 0 is the texture's first row, the top of the picture
    FillMethod fill = FillMethod::None;
    int fillOrigin = 0;       // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    float fillAmount = 1;
    bool clipped = false;     // clip to clipRect (scroll view viewports)
    glm::vec4 clipRect{0};    // x, y, w, h in window pixels, bottom-left origin
};

struct DrawList2D {
    std::vector<UiQuad> quads;
    void Clear() { quads.clear(); }
    // The list of the frame being built: the UI system refills it in the animate phase, the
    // renderer draws it over the 3D scene in the render phase.
    static DrawList2D& Frame();
};

// Textures shared by 3D materials, sprites and the glyph atlas. The GL backend uploads them; the
// null backend only keeps the sizes. Ids start at 1; 0 means "no texture".
class TextureRegistry {
public:
    virtual ~TextureRegistry() = default;
    // RGBA bytes, first row at the top of the picture.
    virtual int Create(int width, int height, const unsigned char* rgba) = 0;
    // Replaces a rectangle of an existing texture (glyph atlas growth).
    virtual void Update(int id, int x, int y, int width, int height, const unsigned char* rgba) = 0;
    virtual void Release(int id) = 0;
    // The registry of the running engine (null backend until a window exists).
    static TextureRegistry& Current();
    static void SetCurrent(TextureRegistry* r);
};

}  // namespace engine
