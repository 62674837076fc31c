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
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Warning("Renderer: shadow map framebuffer incomplete; drawing without shadows");
        glDeleteFramebuffers(1, &fbo_);
        fbo_ = 0;
    }
    stillCasters_.Create(true);
}

void ShadowPass::Release() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &texture_);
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

    // (The still casters are drawn from one buffer that holds them all: the clipper drops the
    // ones outside the box.)
    if (stillSignature != stillCasters_.signature) {
        stillCasters_.signature = stillSignature;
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
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    // Depth writes need the depth test on (the very first frame has it off).
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(program_.id());
    if (stillCasters_.count > 0) {
        glUniformMatrix4fv(mvp_, 1, GL_FALSE, glm::value_ptr(lightVP_));
        glBindVertexArray(stillCasters_.vao);
        glDrawElements(GL_TRIANGLES, stillCasters_.count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }
    for (MeshRenderer* r : moving) {
        const GpuMesh& m = meshes.gpu(r->meshHandle);
        glm::mat4 mvp = lightVP_ * r->transform().localToWorldMatrix();
        glUniformMatrix4fv(mvp_, 1, GL_FALSE, glm::value_ptr(mvp));
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

}  // namespace engine
