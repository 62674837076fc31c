#pragma once
// What the render system drives each frame. The GL backend draws the scene and the UI draw list
// into the window's framebuffer; the null backend (headless runs, no GL) does nothing and keeps
// texture sizes only.
#include <cstdint>
#include <vector>

namespace engine {

class TextureRegistry;

struct RenderStats {
    int drawCalls = 0;
    int meshes = 0;
    int triangles = 0;  // of meshes, the sky, lines, sprites and particles
    int particles = 0;
    int uiQuads = 0;
    int stillBuilds = 0;  // times the scenery's still batch was built since the renderer started
    int shadowStillDraws = 0;  // times the still casters' shadow map was drawn since the renderer started
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool IsNull() const = 0;
    // Draws the frame for a framebuffer of width x height pixels.
    virtual void DrawFrame(int width, int height) = 0;
    // The frame just drawn, RGBA, top row first. False when there is nothing to read.
    virtual bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba) = 0;
    virtual TextureRegistry& Textures() = 0;
    virtual const RenderStats& stats() const = 0;
    // Multisampling of the 3D scene (0: none).
    virtual int samples() const { return 0; }
    // After the GL context was lost and a new one made current: builds every GPU object again.
    virtual bool RestoreContext() { return true; }
};

}  // namespace engine
