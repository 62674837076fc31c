#include "engine/render/GlBatches.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/Transform.h"
#include "engine/render/GlMeshCache.h"
#include "engine/render/GlScenePrograms.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"

namespace engine {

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
        if (!fresh) m.mover = true;
        m.key = key;
        m.changed = frameNumber_;
    }
    m.seen = frameNumber_;
    return m.mover || frameNumber_ - m.changed < kSettleFrames;
}

void MeshBatches::ForgetUnseen() {
    if (frameNumber_ % 600 != 0) return;
    for (auto it = motion_.begin(); it != motion_.end();)
        it = frameNumber_ - it->second.seen > 600 ? motion_.erase(it) : std::next(it);
}

namespace {

// A ground's grid (as MeshBuilder lays it out) cut into cells of at most kCell metres in the
// world, so that where a shadow may fall is told cell by cell rather than over tens of metres.
constexpr float kCell = 10.0f;

void FineGround(const MeshRenderer& r, std::vector<MeshVertex>& out, std::vector<uint32_t>& indices) {
    const glm::vec3 s = r.shape.size;
    const glm::vec3 scale = glm::abs(r.transform().lossyScale());
    int n = std::clamp(r.shape.segments / 4, 1, 16);
    float worldCell = std::max(s.x * scale.x, s.z * scale.z) / float(n);
    n *= std::clamp(int(std::ceil(worldCell / kCell)), 1, 8);
    out.clear();
    indices.clear();
    float hx = s.x * 0.5f, hz = s.z * 0.5f;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            float u = float(j) / float(n), v = float(i) / float(n);
            out.push_back({{-hx + u * s.x, 0, -hz + v * s.z}, {0, 1, 0}, {u * s.x, v * s.z}});
        }
    uint32_t row = uint32_t(n + 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            uint32_t a = uint32_t(i) * row + uint32_t(j);
            indices.insert(indices.end(), {a, a + row, a + row + 1, a, a + row + 1, a + 1});
        }
}

}  // namespace

void MeshBatches::Merge(const std::vector<MeshRenderer*>& members, const MeshCache& meshes, bool fineGrounds) {
    vertices_.clear();
    indices_.clear();
    groundTriangle_.clear();
    std::vector<MeshVertex> groundVertices;
    std::vector<uint32_t> groundIndices;
    for (MeshRenderer* r : members) {
        const MeshData& md = meshes.cpu(r->meshHandle);
        const std::vector<MeshVertex>* mv = &md.vertices;
        const std::vector<uint32_t>* mi = &md.indices;
        if (fineGrounds && r->shape.kind == "plane") {
            FineGround(*r, groundVertices, groundIndices);
            mv = &groundVertices;
            mi = &groundIndices;
        }
        const glm::mat4& model = r->transform().localToWorldMatrix();
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
        bool mirrored = glm::determinant(glm::mat3(model)) < 0;
        glm::vec4 col(r->material.color.r, r->material.color.g, r->material.color.b, 1.0f);
        uint32_t base = uint32_t(vertices_.size());
        for (const MeshVertex& v : *mv)
            vertices_.push_back({glm::vec3(model * glm::vec4(v.position, 1)), glm::normalize(nm * v.normal), v.uv, col});
        for (size_t i = 0; i < mi->size(); i += 3) {
            groundTriangle_.push_back(r->shape.kind == "plane");
            // World-space triangles of a mirrored object run the other way round.
            indices_.push_back(base + (*mi)[i]);
            indices_.push_back(base + (*mi)[i + (mirrored ? 2 : 1)]);
            indices_.push_back(base + (*mi)[i + (mirrored ? 1 : 2)]);
        }
    }
}

void MeshBatches::Draw(GlBatch& b, const std::vector<MeshRenderer*>& members, uint64_t signature,
                       const MeshCache& meshes, ScenePrograms& programs, RenderStats& stats) {
    if (members.empty()) return;
    if (signature != b.signature) {
        b.signature = signature;
        Merge(members, meshes, false);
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
    glm::vec2 cell = glm::max((hi - lo) / float(kGrid), glm::vec2(1e-3f));
    std::vector<int> of(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        glm::vec3 c = centre(t);
        int x = std::clamp(int((c.x - lo.x) / cell.x), 0, kGrid - 1);
        int z = std::clamp(int((c.z - lo.y) / cell.y), 0, kGrid - 1);
        of[t] = z * kGrid + x;
        ++chunks_[size_t(of[t])].count;
    }
    int first = 0;
    for (Chunk& c : chunks_) {
        c.first = first;
        first += 3 * c.count;
        c.count = 0;
        c.lo = glm::vec3(1e30f);
        c.hi = glm::vec3(-1e30f);
    }
    std::vector<uint32_t> sorted(indices_.size());
    std::vector<uint8_t> ground(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        Chunk& c = chunks_[size_t(of[t])];
        ground[size_t((c.first + c.count) / 3)] = groundTriangle_[t];
        for (int k = 0; k < 3; ++k) {
            uint32_t i = indices_[3 * t + size_t(k)];
            sorted[size_t(c.first + c.count++)] = i;
            c.lo = glm::min(c.lo, vertices_[i].pos);
            c.hi = glm::max(c.hi, vertices_[i].pos);
        }
    }
    indices_.swap(sorted);
    groundTriangle_.swap(ground);
}

uint64_t MeshBatches::StillKey(uint64_t signature, const StillShading& shading) const {
    uint64_t h = signature;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return uint64_t(b);
    };
    mix(shading.stillCasterSignature);
    mix(bits(shading.toLight.x) | (bits(shading.toLight.y) << 32));
    mix(bits(shading.toLight.z) | (uint64_t(lightPerVertex) << 32));
    return h;
}

void MeshBatches::Classify(const StillShading& shading) {
    // Sun space: w along the light's travel, u and v across it.
    sunW_ = -glm::normalize(shading.toLight);
    glm::vec3 side = std::abs(sunW_.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    sunU_ = glm::normalize(glm::cross(side, sunW_));
    sunV_ = glm::cross(sunW_, sunU_);
    // Each still caster throws its shadow within a cylinder along the light around its bounding
    // sphere (a margin wider for the map's texels and its filter).
    struct Cylinder {
        glm::vec2 c;
        float r, from;
    };
    std::vector<Cylinder> casters;
    if (shading.stillCasters)
        for (MeshRenderer* r : *shading.stillCasters) {
            glm::vec3 p = r->transform().position();
            float radius = WorldBoundingRadius(*r) + 0.3f;
            casters.push_back({{glm::dot(p, sunU_), glm::dot(p, sunV_)}, radius, glm::dot(p, sunW_) - radius});
        }
    const size_t triangles = indices_.size() / 3;
    sunSide_.resize(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        SunSide& ss = sunSide_[t];
        ss.lo = glm::vec2(1e30f);
        ss.hi = glm::vec2(-1e30f);
        ss.depth = -1e30f;
        bool facing = false;
        for (int k = 0; k < 3; ++k) {
            const SceneVertex& v = vertices_[indices_[3 * t + size_t(k)]];
            glm::vec2 uv(glm::dot(v.pos, sunU_), glm::dot(v.pos, sunV_));
            ss.lo = glm::min(ss.lo, uv);
            ss.hi = glm::max(ss.hi, uv);
            ss.depth = std::max(ss.depth, glm::dot(v.pos, sunW_));
            facing = facing || glm::dot(v.normal, shading.toLight) > 0.0f;
        }
        ss.ground = groundTriangle_[t] != 0;
        // A face turned away from the sun is lit by the sky alone: a shadow changes nothing there.
        ss.lighting = facing ? kOpenToSun : kAwayFromSun;
        if (!facing) continue;
        for (const Cylinder& c : casters) {
            glm::vec2 d = glm::max(glm::max(ss.lo - c.c, c.c - ss.hi), glm::vec2(0.0f));
            if (glm::dot(d, d) < c.r * c.r && c.from < ss.depth) {
                ss.lighting = kStillShadow;
                break;
            }
        }
    }
}

void MeshBatches::DrawStill(const std::vector<MeshRenderer*>& members, uint64_t signature, const MeshCache& meshes,
                            const ViewFrustum& view, const glm::vec3& eye, const StillShading& shading,
                            ScenePrograms& programs, RenderStats& stats) {
    if (members.empty()) return;
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return uint64_t(b);
    };
    const uint64_t builtFor = StillKey(signature, shading);
    if (builtFor != stillBuiltFor_) {
        stillBuiltFor_ = builtFor;
        ++stillBuilds_;
        Merge(members, meshes, lightPerVertex);
        BuildChunks();
        Classify(shading);
        still_.Upload(vertices_.data(), vertices_.size() * sizeof(SceneVertex), indices_);
        // (The moving batch merges into the same scratch room; the frame's lists are cut from these.)
        stillIndices_ = indices_;
        listsFor_ = 0;
    }
    // The chunks in view, nearest first: what they hide is then rejected before it is shaded.
    visible_.clear();
    for (int i = 0; i < int(chunks_.size()); ++i) {
        const Chunk& c = chunks_[size_t(i)];
        if (c.count == 0 || (cullChunks && !view.HoldsBox(c.lo, c.hi))) continue;
        glm::vec3 nearest = glm::clamp(eye, c.lo, c.hi);
        visible_.push_back({glm::dot(nearest - eye, nearest - eye), i});
    }
    if (visible_.empty()) return;
    std::stable_sort(visible_.begin(), visible_.end(), [](auto& a, auto& b) { return a.first < b.first; });

    // The moving casters' shadows this frame, as cylinders along the light.
    struct Cylinder {
        glm::vec2 c;
        float r, from;
    };
    std::vector<Cylinder> moving;
    uint64_t listsFor = 1469598103934665603ull;
    auto mixLists = [&listsFor](uint64_t v) { listsFor = (listsFor ^ v) * 1099511628211ull; };
    mixLists(uint64_t(shading.shadows) + 2 * uint64_t(lightPerVertex));
    for (auto& [d, i] : visible_) mixLists(uint64_t(i) + 1);
    if (shading.shadows && shading.movingCasters)
        for (MeshRenderer* r : *shading.movingCasters) {
            glm::vec3 p = r->transform().position();
            float radius = WorldBoundingRadius(*r) + 0.3f;
            moving.push_back({{glm::dot(p, sunU_), glm::dot(p, sunV_)}, radius, glm::dot(p, sunW_) - radius});
            mixLists(bits(moving.back().c.x) | (bits(moving.back().c.y) << 32));
            mixLists(bits(radius) | (bits(moving.back().from) << 32));
        }
    if (listsFor != listsFor_) {
        // Per pixel where a shadow may fall (a still caster's, or a moving one's now), per vertex
        // elsewhere; objects before grounds, as the batch was merged.
        listsFor_ = listsFor;
        for (auto& list : lists_) list.clear();
        for (auto& [d, i] : visible_) {
            const Chunk& c = chunks_[size_t(i)];
            for (int k = c.first; k < c.first + c.count; k += 3) {
                const SunSide& ss = sunSide_[size_t(k / 3)];
                bool mapped = lightPerVertex ? ss.lighting == kStillShadow && shading.shadows : true;
                if (lightPerVertex && !mapped && ss.lighting == kOpenToSun)
                    for (const Cylinder& m : moving) {
                        glm::vec2 dd = glm::max(glm::max(ss.lo - m.c, m.c - ss.hi), glm::vec2(0.0f));
                        if (glm::dot(dd, dd) < m.r * m.r && m.from < ss.depth) {
                            mapped = true;
                            break;
                        }
                    }
                auto& list = lists_[(ss.ground ? 2 : 0) + (mapped ? 1 : 0)];
                list.insert(list.end(), stillIndices_.begin() + k, stillIndices_.begin() + k + 3);
            }
        }
        frameIndices_.clear();
        for (int l = 0; l < 4; ++l) {
            listCounts_[l] = int(lists_[l].size());
            frameIndices_.insert(frameIndices_.end(), lists_[l].begin(), lists_[l].end());
        }
        glBindVertexArray(still_.vao);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(frameIndices_.size() * sizeof(uint32_t)), frameIndices_.data(),
                     GL_STREAM_DRAW);
    }
    glBindVertexArray(still_.vao);
    size_t offset = 0;
    int perPixel = 0;
    for (int l = 0; l < 4; ++l) {
        const int count = listCounts_[l];
        const bool mapped = l % 2 == 1;
        if (count > 0 && programs.Use(mapped ? ScenePrograms::kLitBatch : ScenePrograms::kVertexLitBatch)) {
            programs.SetWorldSpaceDraw();
            programs.SetFrontFace(GL_CW);
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(offset * sizeof(uint32_t)));
            ++stats.drawCalls;
            stats.triangles += count / 3;
            if (mapped) perPixel += count / 3;
        }
        offset += size_t(count);
    }
    stats.perPixelTriangles += perPixel;
    stats.meshes += int(members.size());
}

}  // namespace engine
