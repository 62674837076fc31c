#include "engine/render/GlUiPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "engine/render/DrawList2D.h"
#include "engine/render/GlShaders.h"
#include "engine/render/GlTextures.h"
#include "engine/render/RenderBackend.h"

namespace engine {
namespace {

constexpr int kUiFloats = 19;  // pos2 local2 uv2 color4 rect3 fill4 flags2

}  // namespace

bool UiPass::Init() {
    static const char* defines[4] = {"", "#define TEXTURED\n", "#define RADIAL\n", "#define TEXTURED\n#define RADIAL\n"};
    for (int i = 0; i < 4; ++i) programs_[i].Define("ui", shaders::kUiVs, shaders::kUiFs, defines[i]);
    glGenVertexArrays(kRing, vao_);
    glGenBuffers(kRing, vbo_);
    glGenBuffers(1, &ibo_);
    for (int k = 0; k < kRing; ++k) {
        glBindVertexArray(vao_[k]);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_[k]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const int sizes[7] = {2, 2, 2, 4, 3, 4, 2};
        size_t off = 0;
        for (int i = 0; i < 7; ++i) {
            glEnableVertexAttribArray(GLuint(i));
            glVertexAttribPointer(GLuint(i), sizes[i], GL_FLOAT, GL_FALSE, kUiFloats * sizeof(float),
                                  (void*)(off * sizeof(float)));
            off += size_t(sizes[i]);
        }
    }
    // Enough for nearly every screen; grown if a frame ever needs more.
    glBindVertexArray(vao_[0]);
    BuildQuadIndices(4096);
    glBindVertexArray(0);
    return true;
}

void UiPass::Release() {
    glDeleteVertexArrays(kRing, vao_);
    glDeleteBuffers(kRing, vbo_);
    glDeleteBuffers(1, &ibo_);
}

bool UiPass::Ensure(int i) {
    GlProgram& p = programs_[i];
    if (p.built()) return true;
    if (!p.Ensure()) return false;
    screen_[i] = p.Uniform("uScreen");
    glUseProgram(p.id());
    glUniform1i(p.Uniform("uTex"), 0);
    glUniform2f(screen_[i], float(width_), float(height_));
    return true;
}

bool UiPass::BuildOneMore() {
    for (int i = 0; i < 4; ++i)
        if (programs_[i].pending()) {
            Ensure(i);
            return true;
        }
    return false;
}

void UiPass::BuildQuadIndices(size_t quads) {
    quadCapacity_ = quads;
    std::vector<uint32_t> idx;
    idx.reserve(quads * 6);
    for (uint32_t i = 0; i < quads; ++i) {
        uint32_t q = i * 4;
        idx.insert(idx.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
}

bool UiPass::Gather(const std::vector<UiQuad>& quads, GlTextures& textures) {
    vertices_.clear();
    vertices_.reserve(quads.size() * 4 * kUiFloats);
    drawn_.clear();
    for (const UiQuad& q : quads) {
        // The part of the rect shown, in its own 0..1 coordinates: a straight fill is a smaller
        // rect (cut here rather than per pixel), a radial one is cut in the shader.
        glm::vec2 lo(0), hi(1);
        float amount = std::clamp(q.fillAmount, 0.0f, 1.0f);
        if (q.fill == FillMethod::Horizontal) {
            if (q.fillOrigin == 1) lo.x = 1 - amount;
            else hi.x = amount;
        } else if (q.fill == FillMethod::Vertical) {
            if (q.fillOrigin == 1) lo.y = 1 - amount;
            else hi.y = amount;
        }
        if (hi.x <= lo.x || hi.y <= lo.y) continue;
        const glm::vec2 local[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
        glm::vec2 ex = q.p[1] - q.p[0], ey = q.p[3] - q.p[0];
        // u0,v0 is the top-left of the picture region, u1,v1 its bottom-right (v = 0: first row).
        auto uvAt = [&q](glm::vec2 l) { return glm::vec2(q.uv.x + (q.uv.z - q.uv.x) * l.x, q.uv.w + (q.uv.y - q.uv.w) * l.y); };
        bool textured = q.texture != 0 && textures.glName(q.texture) != 0;
        for (int i = 0; i < 4; ++i) {
            glm::vec2 pos = q.p[0] + ex * local[i].x + ey * local[i].y;
            glm::vec2 uv = uvAt(local[i]);
            const float v[kUiFloats] = {pos.x, pos.y, local[i].x, local[i].y, uv.x, uv.y,
                                        q.color.r, q.color.g, q.color.b, q.color.a, q.size.x, q.size.y, q.radius,
                                        float(int(q.fill)), std::clamp(q.fillAmount, 0.0f, 1.0f), float(q.fillOrigin),
                                        q.fillClockwise ? 1.0f : 0.0f, textured ? 1.0f : 0.0f, q.coverage ? 1.0f : 0.0f};
            vertices_.insert(vertices_.end(), v, v + kUiFloats);
        }
        drawn_.push_back(&q);
    }
    return !drawn_.empty();
}

void UiPass::Draw(int width, int height, int ring, GlTextures& textures, RenderStats& stats) {
    const std::vector<UiQuad>& quads = DrawList2D::Frame().quads;
    if (quads.empty()) return;
    stats.uiQuads = int(quads.size());
    if (!Gather(quads, textures)) return;
    glBindVertexArray(vao_[ring]);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_[ring]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(float)), vertices_.data(), GL_STREAM_DRAW);
    if (drawn_.size() > quadCapacity_) BuildQuadIndices(drawn_.size() * 2);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    width_ = width;
    height_ = height;
    for (int i = 0; i < 4; ++i) {
        if (!programs_[i].built()) continue;
        glUseProgram(programs_[i].id());
        glUniform2f(screen_[i], float(width), float(height));
    }
    int program = -1;
    glActiveTexture(GL_TEXTURE0);
    // Consecutive quads with the same texture (or none), fill kind and clip go out in one draw.
    size_t start = 0;
    while (start < drawn_.size()) {
        // A run breaks on a clip change, on another picture (or none) and where radial fills
        // start or stop. Flat quads keep out of textured runs and radial fills to runs of their
        // own: a texture sample or an angle costs every pixel of a run, and the HUD's panels
        // are most of its pixels.
        const UiQuad& first = *drawn_[start];
        const unsigned tex = first.texture ? textures.glName(first.texture) : 0;
        const bool radial = first.fill == FillMethod::Radial360;
        size_t end = start + 1;
        while (end < drawn_.size()) {
            const UiQuad& q = *drawn_[end];
            unsigned t = q.texture ? textures.glName(q.texture) : 0;
            bool sameClip = q.clipped == first.clipped && (!q.clipped || q.clipRect == first.clipRect);
            if (!sameClip || t != tex || (q.fill == FillMethod::Radial360) != radial) break;
            ++end;
        }
        int want = (tex ? 1 : 0) + (radial ? 2 : 0);
        if (want != program) {
            if (!Ensure(want)) {
                start = end;
                continue;
            }
            program = want;
            glUseProgram(programs_[program].id());
        }
        if (first.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(int(std::floor(first.clipRect.x)), int(std::floor(first.clipRect.y)),
                      std::max(0, int(std::ceil(first.clipRect.z))), std::max(0, int(std::ceil(first.clipRect.w))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, tex);
        glDrawElements(GL_TRIANGLES, GLsizei((end - start) * 6), GL_UNSIGNED_INT, (void*)(start * 6 * sizeof(uint32_t)));
        ++stats.drawCalls;
        start = end;
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace engine
