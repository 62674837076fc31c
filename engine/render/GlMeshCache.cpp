/*
 * Gives each distinct shape one set of GL buffers plus a CPU copy of the same vertices, and lets
 * renderers reach both through a small integer handle. HandleFor leads from a renderer's shape to
 * its key, then to an existing slot or a newly built one, and caches the result on the renderer.
 * The GPU and CPU vectors run in parallel under handle - 1, so a slot is filled, emptied and
 * reused in both together. After a lost context, ForgetNames has to come before Reupload.
 */
#include "engine/render/GlMeshCache.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryTally.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
// Half the diagonal for boxes and planes, and the distance to the rim for round shapes: a cylinder
// of radius 3 and height 8 gives length(3, 4) = 5. An unlisted kind gets a huge radius, so a
// visibility test errs towards keeping it.
float BoundingRadius(const MeshShape& s) {
    if (s.kind == "box") return 0.5f * glm::length(s.size);
    if (s.kind == "plane") return 0.5f * glm::length(glm::vec2(s.size.x, s.size.z));
    if (s.kind == "sphere") return s.radius;
    if (s.kind == "cylinder" || s.kind == "cone") return glm::length(glm::vec2(s.radius, 0.5f * s.height));
    if (s.kind == "disc" || s.kind == "ring") return glm::length(glm::vec2(s.radius, 0.5f * s.thickness));
    if (s.kind == "torus") return s.radius + s.tubeRadius;
    return 1e9f;
}

float WorldBoundingRadius(const MeshRenderer& r) {
    // The largest axis scale is used, so a non-uniform scale still fits: radius 2 under scale (1,
    // -3, 2) becomes 6. Without abs, a mirrored axis would count as small.
    glm::vec3 sc = glm::abs(r.transform().lossyScale());
    return BoundingRadius(r.shape) * std::max(sc.x, std::max(sc.y, sc.z));
}

namespace {
int64_t MeshBytes(const MeshData& d) {
    return int64_t(d.vertices.size() * sizeof(MeshVertex) + d.indices.size() * sizeof(uint32_t));
}
}  // namespace

GpuMesh GpuMesh::Upload(const MeshData& d, bool positionsOnly) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertices.size() * sizeof(MeshVertex)), d.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    // The vertex array records the index buffer binding, so this must happen while m.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * sizeof(uint32_t)), d.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, position));
    if (!positionsOnly) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, uv));
    }
    glBindVertexArray(0);
    m.count = int(d.indices.size());
    return m;
}

void GpuMesh::Release() {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
}

int MeshCache::HandleFor(MeshRenderer& r) {
    // A cached -1 is non-zero as well, so a renderer of unknown kind also returns here until its
    // shape changes.
    if (r.meshHandle && r.cachedShape == r.shape) return r.meshHandle;
    std::string key = r.shape.Key();
    auto it = byKey_.find(key);
    if (it != byKey_.end()) {
        r.meshHandle = it->second;
        r.cachedShape = r.shape;
        return r.meshHandle;
    }
    if (!MeshBuilder::IsKnownKind(r.shape.kind)) {
        Log::Error("MeshRenderer: unknown mesh \"" + r.shape.kind + "\" on " + r.gameObject().name);
        // Stored under its key so that other renderers of this shape find -1 above and don't log
        // again; unknown_ keeps such keys out of count().
        byKey_[key] = -1;
        ++unknown_;
        r.meshHandle = -1;
        r.cachedShape = r.shape;
        return -1;
    }
    MeshData data = MeshBuilder::Build(r.shape);
    // Its vertices twice: uploaded, and kept here for the merged batches.
    MemoryTally::Add(MemoryTally::kMeshes, 2 * MeshBytes(data));
    int handle = 0;
    if (!free_.empty()) {
        handle = free_.back();
        free_.pop_back();
        // The upload reads data before the next line moves it away.
        gpu_[size_t(handle - 1)] = GpuMesh::Upload(data, false);
        cpu_[size_t(handle - 1)] = std::move(data);
    } else {
        gpu_.push_back(GpuMesh::Upload(data, false));
        cpu_.push_back(std::move(data));
        // Taken after the push, so the first mesh gets handle 1 and 0 stays free to mean "none
        // yet".
        handle = int(gpu_.size());
    }
    byKey_[key] = handle;
    r.meshHandle = handle;
    r.cachedShape = r.shape;
    return handle;
}

void MeshCache::Release() {
    for (GpuMesh& m : gpu_) m.Release();
    // Released slots hold empty data and subtract nothing, since KeepOnly already took their bytes
    // off the tally.
    for (const MeshData& d : cpu_) MemoryTally::Add(MemoryTally::kMeshes, -2 * MeshBytes(d));
    gpu_.clear();
    cpu_.clear();
    byKey_.clear();
    free_.clear();
    unknown_ = 0;
}

int MeshCache::KeepOnly(const std::unordered_set<std::string>& keep) {
    int released = 0;
    for (auto it = byKey_.begin(); it != byKey_.end();) {
        const int handle = it->second;
        // Unknown kinds own no slot to release; keeping their keys also keeps unknown_ right.
        if (handle <= 0 || keep.count(it->first)) {
            ++it;
            continue;
        }
        const size_t i = size_t(handle - 1);
        gpu_[i].Release();
        gpu_[i] = GpuMesh{};
        // The bytes must be read before the CPU copy is cleared on the next line.
        MemoryTally::Add(MemoryTally::kMeshes, -2 * MeshBytes(cpu_[i]));
        cpu_[i] = MeshData{};
        free_.push_back(handle);
        it = byKey_.erase(it);
        ++released;
    }
    return released;
}

}  // namespace engine

namespace engine {

void MeshCache::ForgetNames() {
    // Nothing is deleted, because the names died with their context and could belong to other
    // objects in a new one.
    for (GpuMesh& m : gpu_) m = GpuMesh{};
}

void MeshCache::Reupload() {
    for (size_t i = 0; i < gpu_.size(); ++i)
        if (std::find(free_.begin(), free_.end(), int(i + 1)) == free_.end()) gpu_[i] = GpuMesh::Upload(cpu_[i], false);
}

}  // namespace engine
