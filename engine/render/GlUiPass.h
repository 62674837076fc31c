#pragma once
// The UI draw list over the finished scene: rounded, tinted, filled and textured quads in
// window pixels, in order, with as few draws as runs of the same picture, fill kind and clip
// allow. Four programs (flat, textured, flat radial, textured radial); the textured one is built
// at start-up, the others on first use.
#include <cstddef>
#include <vector>

#include "engine/render/GlProgram.h"

namespace engine {

class GlTextures;
struct RenderStats;
struct UiQuad;

class UiPass {
public:
    static constexpr int kRing = 3;

    // Buffers and quad indices, and the programs' sources: each program is built on its first
    // draw (or by BuildOneMore). True (kept for the callers' sake).
    bool Init();
    void Release();
    // Draws DrawList2D::Frame() into the bound framebuffer of width x height pixels, through
    // vertex buffer `ring`.
    void Draw(int width, int height, int ring, GlTextures& textures, RenderStats& stats);
    // Builds one program of those not built yet; false when every one is built (or failed).
    bool BuildOneMore();

private:
    bool Ensure(int i);
    // Two triangles for each of `quads` quads, for the bound UI vertex array.
    void BuildQuadIndices(size_t quads);
    // Fills vertices_ with the quads that show something; false when none does.
    bool Gather(const std::vector<UiQuad>& quads, GlTextures& textures);

    GlProgram programs_[4];
    int screen_[4] = {-1, -1, -1, -1};
    int width_ = 1, height_ = 1;  // the size last set on the programs
    unsigned vao_[kRing] = {}, vbo_[kRing] = {}, ibo_ = 0;
    size_t quadCapacity_ = 0;
    std::vector<float> vertices_;
    std::vector<const UiQuad*> drawn_;  // quads with something to show, in order
};

}  // namespace engine
