#include "engine/render/GlShadowPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlMeshCache.h"
#include "engine/render/GlShaders.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"

namespace engine {

namespace {

// Binds a framebuffer, attaches its depth (attach) and no colour; true when it is complete.
template <class Attach>
bool DepthTarget(unsigned fbo, Attach attach) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    attach();
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

}  // namespace

void ShadowPass::DefineProgram() { program_.Define("shadow", shaders::kShadowVs, shaders::kShadowFs); }

bool ShadowPass::EnsureProgram() {
    if (program_.built()) return true;
    if (!program_.Ensure()) return false;
    mvp_ = program_.Uniform("uLightMVP");
    return true;
}

bool ShadowPass::BuildOneMore() {
    if (!program_.pending()) return false;
    EnsureProgram();
    return true;
}

void ShadowPass::CreateMap(int size) {
    size_ = size;
    // A depth texture compared in the sampler (hardware 2x2 filtering).
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_, size_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Outside the light's box everything is lit: the border holds the far depth. OpenGL ES 3.0
    // has no border colour: there the edge texels are used.
    if (epoxy_is_desktop_gl()) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        const float border[4] = {1, 1, 1, 1};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    if (!DepthTarget(fbo_, [this] {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
        })) {
        Log::Warning("Renderer: shadow map framebuffer incomplete; drawing without shadows");
        glDeleteFramebuffers(1, &fbo_);
        fbo_ = 0;
    }
    // The still casters' map is only ever copied from, so a renderbuffer serves; a depth copy
    // needs the same format on both sides. Without it every change draws the whole map.
    glGenRenderbuffers(1, &stillDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, stillDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size_, size_);
    glGenFramebuffers(1, &stillFbo_);
    if (!fbo_ || !DepthTarget(stillFbo_, [this] {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stillDepth_);
        })) {
        if (fbo_) Log::Warning("Renderer: no framebuffer for the still casters' shadows; the whole map is drawn each time");
        glDeleteFramebuffers(1, &stillFbo_);
        glDeleteRenderbuffers(1, &stillDepth_);
        stillFbo_ = stillDepth_ = 0;
    }
    stillCasters_.Create(true);
}

void ShadowPass::Release() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &texture_);
    glDeleteFramebuffers(1, &stillFbo_);
    glDeleteRenderbuffers(1, &stillDepth_);
    stillCasters_.Release();
}

void ShadowPass::Fit(const Camera& cam, const glm::vec3& dir, float shadowDistance) {
    glm::vec3 eye = cam.transform().position();
    // The box's centre moves in steps of a quarter of its size (and the box is that much
    // larger), so a camera that moves or turns a little keeps the cached map: a flight or a
    // chase redraws it a few times instead of every frame.
    float radius = shadowDistance * 0.6f;
    const float cell = radius * 0.25f;
    glm::vec3 focus = eye + cam.transform().forward() * (shadowDistance * 0.4f);
    focus = glm::floor(focus / cell + 0.5f) * cell;
    radius += cell;
    glm::vec3 upHint = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(focus - dir * radius * 2.0f, focus, upHint);
    // Snap to whole texels so shadows do not crawl when the camera moves.
    float texel = 2.0f * radius / float(size_);
    glm::vec4 origin = lightView * glm::vec4(0, 0, 0, 1);
    glm::vec2 snap(std::round(origin.x / texel) * texel - origin.x, std::round(origin.y / texel) * texel - origin.y);
    lightView_ = glm::translate(glm::mat4(1.0f), glm::vec3(snap, 0)) * lightView;
    radius_ = radius;
    near_ = 0.05f;
    far_ = radius * 4.0f;
    lightVP_ = glm::ortho(-radius, radius, -radius, radius, near_, far_) * lightView_;
}

void ShadowPass::DropOutside(std::vector<MeshRenderer*>& casters) const {
    auto outside = [this](MeshRenderer* r) {
        glm::vec3 v = glm::vec3(lightView_ * glm::vec4(r->transform().position(), 1));
        float b = WorldBoundingRadius(*r);
        return std::abs(v.x) > radius_ + b || std::abs(v.y) > radius_ + b || -v.z < near_ - b || -v.z > far_ + b;
    };
    casters.erase(std::remove_if(casters.begin(), casters.end(), outside), casters.end());
}

bool ShadowPass::Draw(const std::vector<MeshRenderer*>& casters, const std::vector<MeshRenderer*>& still,
                      uint64_t stillSignature, const std::vector<MeshRenderer*>& moving, const MeshCache& meshes,
                      RenderStats& stats) {
    uint64_t sig = 1469598103934665603ull;
    auto mix = [&sig](uint64_t v) { sig = (sig ^ v) * 1099511628211ull; };
    for (MeshRenderer* r : casters) {
        mix(reinterpret_cast<uintptr_t>(r));
        mix(r->transform().version());
        mix(uint64_t(r->meshHandle));
    }
    const float* lv = glm::value_ptr(lightVP_);
    for (int i = 0; i < 16; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &lv[i], 4);
        mix(bits);
    }
    if (sig == signature_) return false;
    signature_ = sig;
    RebuildStillBuffer(still, stillSignature, meshes);

    glViewport(0, 0, size_, size_);
    // Depth writes need the depth test on (the very first frame has it off); copies of depth
    // are cut by the scissor.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(program_.id());
    if (!reuseStill || !stillFbo_) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawStill(stats);
        stillReady_ = false;
    } else if (!stillReady_ || std::memcmp(&stillVP_, &lightVP_, sizeof lightVP_) != 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, stillFbo_);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawStill(stats);
        stillReady_ = true;
        stillVP_ = lightVP_;
        CopyStill({0, 0, size_, size_});
    } else {
        // Only where the moving casters were: everywhere else the map holds the still ones alone.
        for (const Rect& r : movingDrawn_) CopyStill(r);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    DrawMoving(moving, meshes, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void ShadowPass::RebuildStillBuffer(const std::vector<MeshRenderer*>& still, uint64_t stillSignature,
                                    const MeshCache& meshes) {
    // (The still casters are drawn from one buffer that holds them all: the clipper drops the
    // ones outside the box.)
    if (stillSignature == stillCasters_.signature) return;
    stillCasters_.signature = stillSignature;
    stillReady_ = false;
    vertices_.clear();
    indices_.clear();
    for (MeshRenderer* r : still) {
        const MeshData& md = meshes.cpu(r->meshHandle);
        const glm::mat4& model = r->transform().localToWorldMatrix();
        uint32_t base = uint32_t(vertices_.size());
        for (const MeshVertex& v : md.vertices) vertices_.push_back(glm::vec3(model * glm::vec4(v.position, 1)));
        for (uint32_t i : md.indices) indices_.push_back(base + i);
    }
    stillCasters_.Upload(vertices_.data(), vertices_.size() * sizeof(glm::vec3), indices_);
}

void ShadowPass::DrawStill(RenderStats& stats) {
    ++stillDraws_;
    if (stillCasters_.count == 0) return;
    glUniformMatrix4fv(mvp_, 1, GL_FALSE, glm::value_ptr(lightVP_));
    glBindVertexArray(stillCasters_.vao);
    glDrawElements(GL_TRIANGLES, stillCasters_.count, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
}

void ShadowPass::DrawMoving(const std::vector<MeshRenderer*>& moving, const MeshCache& meshes, RenderStats& stats) {
    movingDrawn_.clear();
    for (MeshRenderer* r : moving) {
        const GpuMesh& m = meshes.gpu(r->meshHandle);
        glm::mat4 mvp = lightVP_ * r->transform().localToWorldMatrix();
        glUniformMatrix4fv(mvp_, 1, GL_FALSE, glm::value_ptr(mvp));
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        Rect c;
        if (Covered(*r, c)) movingDrawn_.push_back(c);
    }
    // Rectangles that overlap are copied back as one (the parts of an arrow, of a target).
    for (size_t i = 0; i < movingDrawn_.size(); ++i) {
        for (size_t j = i + 1; j < movingDrawn_.size();) {
            Rect& a = movingDrawn_[i];
            const Rect& b = movingDrawn_[j];
            if (a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1) {
                a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
                movingDrawn_.erase(movingDrawn_.begin() + std::ptrdiff_t(j));
                j = i + 1;  // the grown one may now meet those already passed
            } else {
                ++j;
            }
        }
    }
}

bool ShadowPass::Covered(const MeshRenderer& r, Rect& out) const {
    // The shape's bounding sphere through its pose is an ellipsoid; its reach along a sun-space
    // axis is the radius times the length of that axis's row of the pose (stretched, sheared
    // or turned parents included).
    const glm::mat4 m = lightView_ * r.transform().localToWorldMatrix();
    const float radius = BoundingRadius(r.shape);
    const glm::vec2 centre(m[3]);
    const glm::vec2 reach(radius * glm::length(glm::vec3(m[0][0], m[1][0], m[2][0])),
                          radius * glm::length(glm::vec3(m[0][1], m[1][1], m[2][1])));
    // Sun space -radius_..radius_ is the map's 0..size; a texel more on each side than the
    // sphere reaches, for the rasteriser's rounding at the edges.
    const float perTexel = float(size_) / (2.0f * radius_);
    auto lo = [&](float c, float d) {
        return int(std::clamp(std::floor((c - d + radius_) * perTexel) - 1.0f, 0.0f, float(size_)));
    };
    auto hi = [&](float c, float d) {
        return int(std::clamp(std::ceil((c + d + radius_) * perTexel) + 1.0f, 0.0f, float(size_)));
    };
    out = {lo(centre.x, reach.x), lo(centre.y, reach.y), hi(centre.x, reach.x), hi(centre.y, reach.y)};
    return out.x0 < out.x1 && out.y0 < out.y1;
}

void ShadowPass::CopyStill(const Rect& r) const {
    // Depth of the same format, texel for texel.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

bool ShadowPass::Read(std::vector<uint32_t>& depth) const {
    if (!texture_ || !epoxy_is_desktop_gl()) return false;
    depth.assign(size_t(size_) * size_t(size_), 0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depth.data());
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
