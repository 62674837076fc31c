#pragma once
// Plain lit meshes (no texture, no emission) merged into world-space buffers: one draw instead of
// one per object. Those that stand still share a batch rebuilt only when one of them changes or
// comes and goes; those that moved lately (targets, the bow, an arrow) a small one rebuilt when
// they move, so a moving target does not make the whole scenery go through the CPU again. What
// has moved once after it first showed (the bow, every arrow, moving targets) stays with the
// moving ones for good, so the scenery's batch is not rebuilt when it pauses and moves again.
// The still batch is split into a few spatial chunks; only those in view are drawn. When it is
// built it learns which of its triangles a still caster's shadow may reach (grounds are cut into
// cells of a few metres for that); the others, and those turned away from the sun, are lit once
// per vertex instead of per pixel, unless a moving caster's shadow may reach them this frame.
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

// What the still batch needs of the sun and its shadow casters this frame.
struct StillShading {
    glm::vec3 toLight{0.0f, 1.0f, 0.0f};
    bool shadows = false;  // the sun throws shadows this frame
    const std::vector<MeshRenderer*>* stillCasters = nullptr;
    uint64_t stillCasterSignature = 0;
    const std::vector<MeshRenderer*>* movingCasters = nullptr;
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
                   const ViewFrustum& view, const glm::vec3& eye, const StillShading& shading,
                   ScenePrograms& programs, RenderStats& stats);
    // True when DrawStill would build the still batch again (its members then want sorting).
    bool StillStale(uint64_t signature, const StillShading& shading) const {
        return StillKey(signature, shading) != stillBuiltFor_;
    }
    // How many times the still batch was built since the renderer started.
    int stillBuilds() const { return stillBuilds_; }
    // Off: every chunk is drawn (to compare pictures).
    bool cullChunks = true;
    // Off: the whole still batch is lit per pixel (to compare pictures).
    bool lightPerVertex = true;

private:
    void Draw(GlBatch& b, const std::vector<MeshRenderer*>& members, uint64_t signature, const MeshCache& meshes,
              ScenePrograms& programs, RenderStats& stats);
    // The members' signature with the still casters and the sun the batch is lit for.
    uint64_t StillKey(uint64_t signature, const StillShading& shading) const;
    // Fills vertices_ and indices_ with the members in world space (grounds cut finer when
    // `fineGrounds`).
    void Merge(const std::vector<MeshRenderer*>& members, const MeshCache& meshes, bool fineGrounds);
    void BuildChunks();
    // Which triangles a still caster's shadow may reach, seen along the sun.
    void Classify(const StillShading& shading);

    GlBatch still_, moving_;
    // A part of the still batch: its triangles are indices [first, first + count) of the buffer.
    struct Chunk {
        glm::vec3 lo{0.0f}, hi{0.0f};
        int first = 0, count = 0;
    };
    std::vector<Chunk> chunks_;
    int stillBuilds_ = 0;
    uint64_t stillBuiltFor_ = 0;  // the members, the still casters and the sun it was built for
    // A still triangle as seen along the sun: its extent across the light, how far along it its
    // furthest corner is, and how it is lit.
    enum Lighting : uint8_t { kAwayFromSun, kOpenToSun, kStillShadow };
    struct SunSide {
        glm::vec2 lo, hi;
        float depth;
        Lighting lighting;
        bool ground;  // of a ground plane: drawn after everything else, as when unsplit
    };
    std::vector<SunSide> sunSide_;
    glm::vec3 sunU_{1, 0, 0}, sunV_{0, 1, 0}, sunW_{0, 0, 1};
    std::vector<uint32_t> stillIndices_, frameIndices_;
    std::vector<uint32_t> lists_[4];  // objects per vertex, per pixel; grounds per vertex, per pixel
    int listCounts_[4] = {};
    std::vector<uint8_t> groundTriangle_;  // by triangle, while building
    uint64_t listsFor_ = 0;  // what the uploaded per-frame lists were made for
    std::vector<std::pair<float, int>> visible_;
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
