/*
 * Merges the triangles of many mesh renderers into shared world-space buffers, so that a whole
 * group goes to GL in one call. Moving sorts out renderers whose Key has held steady, and Draw and
 * DrawStill rebuild a batch only when the signature they are given differs from the one it was
 * built with. A rebuild runs Merge, which fills the scratch arrays both kinds of batch share, and
 * then Upload; the still batch also passes through BuildChunks in between, so that parts of it can
 * be culled each frame without a new upload. Create must come before any draw, and NextFrame
 * drives the frame count that Moving and ForgetUnseen measure by.
 */
#include "engine/render/GlBatches.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/core/Transform.h"
#include "engine/render/GlMeshCache.h"
#include "engine/render/GlScenePrograms.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"

namespace engine {

// glm stores columns, so after the transpose m[i] is row i of the matrix. Each plane is one clip
// test: -w <= x, for instance, becomes row 3 + row 0 >= 0, with the inside positive. Dividing by
// the normal's length makes plane distances world units, which HoldsSphere needs to compare them
// with a radius.
ViewFrustum::ViewFrustum(const glm::mat4& viewProj) {
    glm::mat4 m = glm::transpose(viewProj);
    planes[0] = m[3] + m[0];
    planes[1] = m[3] - m[0];
    planes[2] = m[3] + m[1];
    planes[3] = m[3] - m[1];
    planes[4] = m[3] + m[2];
    planes[5] = m[3] - m[2];
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
}

// Conservative: a sphere just outside a corner of the frustum can pass, but one that is in view is
// not refused. With radius 2, a centre 1.5 behind a plane is kept and one 2.5 behind is dropped.
bool ViewFrustum::HoldsSphere(const glm::vec3& c, float radius) const {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -radius) return false;
    return true;
}

bool ViewFrustum::HoldsBox(const glm::vec3& lo, const glm::vec3& hi) const {
    for (const glm::vec4& p : planes) {
        // The box's corner furthest along the plane's normal.
        glm::vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
        if (glm::dot(glm::vec3(p), far) + p.w < 0) return false;
    }
    return true;
}

// Records the layout into the bound vertex array, reading from the bound GL_ARRAY_BUFFER, so both
// must be bound first.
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
    // The vertex array remembers this binding, which is why Upload and the draws bind only the
    // vertex array to reach the indices.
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

// Hashes what Merge bakes into the vertices: the transform's version, the mesh and the colour,
// plus the renderer's address to tell equal objects apart. Alpha is left out because Merge writes
// 1 in its place.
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

// A renderer first seen at frame 100 counts as moving through frame 129 and as still from 130, if
// its key never changes.
bool MeshBatches::Moving(MeshRenderer& r, uint64_t key) {
    // Half a second at 60 frames a second without a change counts as still.
    constexpr uint64_t kSettleFrames = 30;
    auto [it, fresh] = motion_.try_emplace(&r);
    Motion& m = it->second;
    if (fresh || m.key != key) {
        // A change after the first sighting marks the renderer as a mover for as long as its entry
        // lives, however long it then rests.
        if (!fresh) m.mover = true;
        m.key = key;
        m.changed = frameNumber_;
    }
    m.seen = frameNumber_;
    return m.mover || frameNumber_ - m.changed < kSettleFrames;
}

// Sweeps once every 600 frames, so an entry outlives its last sighting by 601 to 1200 frames. The
// keys are not dereferenced here.
void MeshBatches::ForgetUnseen() {
    if (frameNumber_ % 600 != 0) return;
    for (auto it = motion_.begin(); it != motion_.end();)
        it = frameNumber_ - it->second.seen > 600 ? motion_.erase(it) : std::next(it);
}

void MeshBatches::Merge(const std::vector<MeshRenderer*>& members, const MeshCache& meshes) {
    vertices_.clear();
    indices_.clear();
    for (MeshRenderer* r : members) {
        const MeshData& md = meshes.cpu(r->meshHandle);
        const glm::mat4& model = r->transform().localToWorldMatrix();
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale:
        // with scale (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalized.
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
        bool mirrored = glm::determinant(glm::mat3(model)) < 0;
        glm::vec4 col(r->material.color.r, r->material.color.g, r->material.color.b, 1.0f);
        // Mesh indices count from the mesh's own first vertex; after 24 merged vertices, index 5
        // becomes 29.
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
}

void MeshBatches::Draw(GlBatch& b, const std::vector<MeshRenderer*>& members, uint64_t signature,
                       const MeshCache& meshes, ScenePrograms& programs, RenderStats& stats) {
    if (members.empty()) return;
    // Positions and colours are baked in, so a change the signature does not reflect stays off
    // screen until the next rebuild.
    if (signature != b.signature) {
        b.signature = signature;
        Merge(members, meshes);
        b.Upload(vertices_.data(), vertices_.size() * sizeof(SceneVertex), indices_);
    }
    if (!programs.Use(ScenePrograms::kLitBatch)) return;
    programs.SetWorldSpaceDraw();
    // Merge has already turned the triangles of mirrored objects round, so one winding suits the
    // whole buffer.
    programs.SetFrontFace(GL_CW);
    glBindVertexArray(b.vao);
    glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += b.count / 3;
    stats.meshes += int(members.size());
}

// A stable counting sort: count the triangles of each cell, turn the counts into start offsets,
// then place the indices. Only indices_ is reordered; the vertices stay put.
void MeshBatches::BuildChunks() {
    // A grid of kGrid x kGrid cells over the ground the triangles' centres cover; each triangle
    // goes to the cell of its centre, in the order it was merged (nearest first, ground last).
    constexpr int kGrid = 4;
    chunks_.assign(kGrid * kGrid, Chunk{});
    const size_t triangles = indices_.size() / 3;
    if (triangles == 0) return;
    auto centre = [this](size_t t) {
        return (vertices_[indices_[3 * t]].pos + vertices_[indices_[3 * t + 1]].pos + vertices_[indices_[3 * t + 2]].pos) /
               3.0f;
    };
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (size_t t = 0; t < triangles; ++t) {
        glm::vec3 c = centre(t);
        lo = glm::min(lo, glm::vec2(c.x, c.z));
        hi = glm::max(hi, glm::vec2(c.x, c.z));
    }
    // The minimum size avoids a division by zero when all centres share an x or a z.
    glm::vec2 cell = glm::max((hi - lo) / float(kGrid), glm::vec2(1e-3f));
    std::vector<int> of(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        glm::vec3 c = centre(t);
        // The furthest centre lands one past the end: with lo 0, hi 8 and cells of 2, x = 8 gives
        // 4, clamped to 3.
        int x = std::clamp(int((c.x - lo.x) / cell.x), 0, kGrid - 1);
        int z = std::clamp(int((c.z - lo.y) / cell.y), 0, kGrid - 1);
        of[t] = z * kGrid + x;
        ++chunks_[size_t(of[t])].count;
    }
    int first = 0;
    for (Chunk& c : chunks_) {
        // Up to here count holds triangles, while first is in indices: counts 2, 0, 1 give firsts
        // 0, 6, 6. It is then zeroed to serve as the fill position below, and ends as the chunk's
        // index count.
        c.first = first;
        first += 3 * c.count;
        c.count = 0;
        c.lo = glm::vec3(1e30f);
        c.hi = glm::vec3(-1e30f);
    }
    std::vector<uint32_t> sorted(indices_.size());
    for (size_t t = 0; t < triangles; ++t) {
        Chunk& c = chunks_[size_t(of[t])];
        for (int k = 0; k < 3; ++k) {
            uint32_t i = indices_[3 * t + size_t(k)];
            sorted[size_t(c.first + c.count++)] = i;
            // Bounds come from the vertices, not the centres, so they cover triangles that reach
            // outside their cell, and the boxes of neighbours may overlap.
            c.lo = glm::min(c.lo, vertices_[i].pos);
            c.hi = glm::max(c.hi, vertices_[i].pos);
        }
    }
    indices_.swap(sorted);
}

void MeshBatches::DrawStill(const std::vector<MeshRenderer*>& members, uint64_t signature, const MeshCache& meshes,
                            const ViewFrustum& view, const glm::vec3& eye, ScenePrograms& programs,
                            RenderStats& stats) {
    if (members.empty()) return;
    if (signature != still_.signature) {
        still_.signature = signature;
        ++stillBuilds_;
        Merge(members, meshes);
        // Must run between Merge and Upload: the chunks' offsets refer to the reordered indices,
        // and chunks_ is reused on later frames without a rebuild.
        BuildChunks();
        still_.Upload(vertices_.data(), vertices_.size() * sizeof(SceneVertex), indices_);
    }
    // The chunks in view, nearest first: what they hide is then rejected before it is shaded.
    visible_.clear();
    for (int i = 0; i < int(chunks_.size()); ++i) {
        const Chunk& c = chunks_[size_t(i)];
        if (c.count == 0 || (cullChunks && !view.HoldsBox(c.lo, c.hi))) continue;
        // The point of the box closest to the eye; with the eye inside, the distance is 0 and the
        // chunk sorts first. Squared distances are enough for ordering.
        glm::vec3 nearest = glm::clamp(eye, c.lo, c.hi);
        visible_.push_back({glm::dot(nearest - eye, nearest - eye), i});
    }
    if (visible_.empty()) return;
    std::stable_sort(visible_.begin(), visible_.end(), [](auto& a, auto& b) { return a.first < b.first; });
    drawCounts_.clear();
    drawOffsets_.clear();
    int triangles = 0;
    for (auto& [d, i] : visible_) {
        const Chunk& c = chunks_[size_t(i)];
        drawCounts_.push_back(c.count);
        // GL takes byte offsets into the bound index buffer, so a first of 6 becomes 24.
        drawOffsets_.push_back(reinterpret_cast<const void*>(size_t(c.first) * sizeof(uint32_t)));
        triangles += c.count / 3;
    }
    if (!programs.Use(ScenePrograms::kLitBatch)) return;
    programs.SetWorldSpaceDraw();
    programs.SetFrontFace(GL_CW);
    glBindVertexArray(still_.vao);
    glMultiDrawElements(GL_TRIANGLES, drawCounts_.data(), GL_UNSIGNED_INT, drawOffsets_.data(), GLsizei(drawCounts_.size()));
    ++stats.drawCalls;
    stats.triangles += triangles;
    // Counts the whole batch, even members whose chunks were culled, whereas triangles covers just
    // the chunks drawn.
    stats.meshes += int(members.size());
}

}  // namespace engine
