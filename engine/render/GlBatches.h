#pragma once
// Plain lit meshes (no texture, no emission) merged into world-space buffers: one draw instead of
// one per object. Those that stand still share a batch rebuilt only when one of them changes or
// comes and goes; those that moved lately (targets, the bow, an arrow) a small one rebuilt when
// they move, so a moving target does not make the whole scenery go through the CPU again.
#include <cstdint>
#include <unordered_map>
#include <vector>
#include <glm/glm.hpp>

namespace engine {

class MeshCache;
class MeshRenderer;
class ScenePrograms;
struct RenderStats;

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
    void DrawStill(const std::vector<MeshRenderer*>& members, uint64_t signature, const MeshCache& meshes,
                   ScenePrograms& programs, RenderStats& stats) {
        Draw(still_, members, signature, meshes, programs, stats);
    }
    uint64_t stillSignature() const { return still_.signature; }

private:
    void Draw(GlBatch& b, const std::vector<MeshRenderer*>& members, uint64_t signature, const MeshCache& meshes,
              ScenePrograms& programs, RenderStats& stats);

    GlBatch still_, moving_;
    struct Motion {
        uint64_t key = 0;
        uint64_t changed = 0;  // the frame it last changed on
        uint64_t seen = 0;     // the frame it was last drawn on
    };
    std::unordered_map<const MeshRenderer*, Motion> motion_;
    uint64_t frameNumber_ = 0;
    std::vector<SceneVertex> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace engine
