#include "engine/render/GlBatches.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstring>

#include "engine/core/Transform.h"
#include "engine/render/GlMeshCache.h"
#include "engine/render/GlScenePrograms.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"

namespace engine {

void SceneVertexLayout() {
    const GLsizei sv = sizeof(SceneVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sv, (void*)offsetof(SceneVertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sv, (void*)offsetof(SceneVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sv, (void*)offsetof(SceneVertex, uv));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sv, (void*)offsetof(SceneVertex, color));
}

void GlBatch::Create(bool positionsOnly) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    if (!positionsOnly) {
        SceneVertexLayout();
    } else {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    }
}

void GlBatch::Upload(const void* vertices, size_t vertexBytes, const std::vector<uint32_t>& indices) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBytes), vertices, GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_DYNAMIC_DRAW);
    count = int(indices.size());
}

void GlBatch::Release() {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
}

void MeshBatches::Create() {
    still_.Create(false);
    moving_.Create(false);
}

void MeshBatches::Release() {
    still_.Release();
    moving_.Release();
}

void MeshBatches::NextFrame() { ++frameNumber_; }

uint64_t MeshBatches::Key(MeshRenderer& r) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return uint64_t(b);
    };
    mix(reinterpret_cast<uintptr_t>(&r));
    mix(r.transform().version());
    mix(uint64_t(r.meshHandle));
    mix(bits(r.material.color.r) ^ (bits(r.material.color.g) << 32));
    mix(bits(r.material.color.b));
    return h;
}

bool MeshBatches::Moving(MeshRenderer& r, uint64_t key) {
    // Half a second at 60 frames a second without a change counts as still.
    constexpr uint64_t kSettleFrames = 30;
    auto [it, fresh] = motion_.try_emplace(&r);
    Motion& m = it->second;
    if (fresh || m.key != key) {
        m.key = key;
        m.changed = frameNumber_;
    }
    m.seen = frameNumber_;
    return frameNumber_ - m.changed < kSettleFrames;
}

void MeshBatches::ForgetUnseen() {
    if (frameNumber_ % 600 != 0) return;
    for (auto it = motion_.begin(); it != motion_.end();)
        it = frameNumber_ - it->second.seen > 600 ? motion_.erase(it) : std::next(it);
}

void MeshBatches::Draw(GlBatch& b, const std::vector<MeshRenderer*>& members, uint64_t signature,
                       const MeshCache& meshes, ScenePrograms& programs, RenderStats& stats) {
    if (members.empty()) return;
    if (signature != b.signature) {
        b.signature = signature;
        vertices_.clear();
        indices_.clear();
        for (MeshRenderer* r : members) {
            const MeshData& md = meshes.cpu(r->meshHandle);
            const glm::mat4& model = r->transform().localToWorldMatrix();
            glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
            bool mirrored = glm::determinant(glm::mat3(model)) < 0;
            glm::vec4 col(r->material.color.r, r->material.color.g, r->material.color.b, 1.0f);
            uint32_t base = uint32_t(vertices_.size());
            for (const MeshVertex& v : md.vertices)
                vertices_.push_back({glm::vec3(model * glm::vec4(v.position, 1)), glm::normalize(nm * v.normal), v.uv, col});
            for (size_t i = 0; i < md.indices.size(); i += 3) {
                // World-space triangles of a mirrored object run the other way round.
                indices_.push_back(base + md.indices[i]);
                indices_.push_back(base + md.indices[i + (mirrored ? 2 : 1)]);
                indices_.push_back(base + md.indices[i + (mirrored ? 1 : 2)]);
            }
        }
        b.Upload(vertices_.data(), vertices_.size() * sizeof(SceneVertex), indices_);
    }
    if (!programs.Use(ScenePrograms::kLitBatch)) return;
    programs.SetWorldSpaceDraw();
    programs.SetFrontFace(GL_CW);
    glBindVertexArray(b.vao);
    glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += b.count / 3;
    stats.meshes += int(members.size());
}

}  // namespace engine
