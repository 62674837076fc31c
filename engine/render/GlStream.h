#pragma once
// Per-frame geometry: lines, sprites and particles, built on the CPU each frame in world space
// and streamed through a few rotating buffers (a frame never rewrites a buffer the previous one
// may still be drawing from, which would make the driver wait for it). Lines go first, then
// sprites and particle systems from the farthest to the nearest, each particle system's own
// particles back to front unless they add up.
#include <utility>
#include <vector>

#include "engine/render/GlBatches.h"

namespace engine {

class Camera;
class GlTextures;
class ScenePrograms;
struct Particle;
struct RenderStats;

class StreamPass {
public:
    static constexpr int kRing = 3;

    void Create();
    void Release();
    // Gathers this frame's lines, sprites and particles (spot: the particles' texture name).
    void Build(const Camera& cam, GlTextures& textures, unsigned spot, RenderStats& stats);
    // Uploads them into buffer `ring` and draws them with the unlit program, blending on (white:
    // the texture of draws without a picture).
    void Draw(int ring, ScenePrograms& programs, unsigned white, RenderStats& stats);

private:
    struct Run {
        int first = 0, count = 0;
        unsigned texture = 0;
        bool additive = false;
        bool depthWrite = false;
        float distance = 0;  // from the camera, for back-to-front order
    };
    void Push(glm::vec3 p, glm::vec2 uv, glm::vec4 c) { vertices_.push_back({p, glm::vec3(0, 1, 0), uv, c}); }
    // Two triangles over c ± right ± up; topRowUp: v = 0 (a picture's first row) on the top edge.
    void PushQuad(glm::vec3 c, glm::vec3 right, glm::vec3 up, glm::vec4 col, bool topRowUp);
    void DrawRun(const Run& d, unsigned white, RenderStats& stats);

    unsigned vao_[kRing] = {}, vbo_[kRing] = {};
    std::vector<SceneVertex> vertices_;
    std::vector<Run> lines_, blended_;
    std::vector<std::pair<float, const Particle*>> order_;
};

}  // namespace engine
