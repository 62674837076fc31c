#pragma once
// Plain lit meshes (no texture, no emission) merged into world-space buffers: one draw instead of
// one per object. Those that stand still share a batch rebuilt only when one of them changes or
// comes and goes; those that moved lately (targets, the bow, an arrow) a small one rebuilt when
// they move, so a moving target does not make the whole scenery go through the CPU again. What
// has moved once after it first showed (the bow, every arrow, moving targets) stays with the
// moving ones for good, so the scenery's batch is not rebuilt when it pauses and moves again.
// The still batch is split into a few spatial chunks; only those in view are drawn.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>
#include <glm/glm.hpp>

namespace engine {

class MeshCache;
class MeshRenderer;
class ScenePrograms;
struct RenderStats;

// The view's six planes, normalised, facing inwards.
struct ViewFrustum {
    glm::vec4 planes[6];
    explicit ViewFrustum(const glm::mat4& viewProj);
    // A sphere or a box wholly outside one plane is out of view.
    bool HoldsSphere(const glm::vec3& centre, float radius) const;
    bool HoldsBox(const glm::vec3& lo, const glm::vec3& hi) const;
};

// A vertex already in world space with its colour: the batches and the stream.
struct SceneVertex {
    glm::vec3 pos;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color;
};
// SceneVertex's layout, for the bound vertex array and buffer.
void SceneVertexLayout();

// Buffers filled from the CPU, with a signature of what they were filled from.
struct GlBatch {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int count = 0;  // indices
    uint64_t signature = 0;
    // With the SceneVertex layout, or positions (vec3) only.
    void Create(bool positionsOnly);
    void Upload(const void* vertices, size_t vertexBytes, const std::vector<uint32_t>& indices);
    void Release();
};

class MeshBatches {
public:
    void Create();
    void Release();

    // A frame begins: motion is counted in frames.
    void NextFrame();
    // A hash of what the batch of a renderer shows (its pose, shape and colour).
    static uint64_t Key(MeshRenderer& r);
    // True when the renderer changed within the last few frames (or is new): it goes in the
    // moving batch. Otherwise it has settled and goes in the still one.
    bool Moving(MeshRenderer& r, uint64_t key);
    // Every so often, forgets the renderers not drawn for a while.
    void ForgetUnseen();

    // Draws the batch (rebuilt first when the signature changed) with the lit batch program.
    void DrawMoving(const std::vector<MeshRenderer*>& members, uint64_t signature, const MeshCache& meshes,
                    ScenePrograms& programs, RenderStats& stats) {
        Draw(moving_, members, signature, meshes, programs, stats);
    }
    // The still batch's chunks that are in view (the batch rebuilt first when the signature changed).
    void DrawStill(const std::vector<MeshRenderer*>& members, uint64_t signature, const MeshCache& meshes,
                   const ViewFrustum& view, const glm::vec3& eye, ScenePrograms& programs, RenderStats& stats);
    uint64_t stillSignature() const { return still_.signature; }
    // How many times the still batch was built since the renderer started.
    int stillBuilds() const { return stillBuilds_; }
    // Off: every chunk is drawn (to compare pictures).
    bool cullChunks = true;

private:
    void Draw(GlBatch& b, const std::vector<MeshRenderer*>& members, uint64_t signature, const MeshCache& meshes,
              ScenePrograms& programs, RenderStats& stats);
    // Fills vertices_ and indices_ with the members in world space.
    void Merge(const std::vector<MeshRenderer*>& members, const MeshCache& meshes);
    void BuildChunks();

    GlBatch still_, moving_;
    // A part of the still batch: its triangles are indices [first, first + count) of the buffer.
    struct Chunk {
        glm::vec3 lo{0.0f}, hi{0.0f};
        int first = 0, count = 0;
    };
    std::vector<Chunk> chunks_;
    int stillBuilds_ = 0;
    std::vector<std::pair<float, int>> visible_;
    std::vector<int> drawCounts_;
    std::vector<const void*> drawOffsets_;
    struct Motion {
        uint64_t key = 0;
        uint64_t changed = 0;  // the frame it last changed on
        uint64_t seen = 0;     // the frame it was last drawn on
        bool mover = false;    // it changed after it first showed
    };
    std::unordered_map<const MeshRenderer*, Motion> motion_;
    uint64_t frameNumber_ = 0;
    std::vector<SceneVertex> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace engine
