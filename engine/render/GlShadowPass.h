#pragma once
// The sun's depth map. It covers a box around the part of the scene in front of the camera and is
// brought up to date only when something it shows may have changed: a caster moved, appeared or
// went, the light turned, or the camera moved the box. The casters that stand still (trees,
// stands, rocks: one merged world-space buffer, rebuilt only when one of them changes or comes
// and goes) have a map of their own, drawn only when they or the box change. The map the scene
// samples is that map with the moving casters (the bow, arrows, moving targets) drawn over it:
// each frame only the texels the moving casters covered last time are copied back from the still
// map before they are drawn again. Depth LESS keeps the nearest of every caster whatever the
// order, so the map is the one drawing everything from scratch would make, texel for texel.
#include <cstdint>
#include <vector>
#include <glm/glm.hpp>

#include "engine/render/GlBatches.h"
#include "engine/render/GlProgram.h"

namespace engine {

class Camera;
class MeshCache;
class MeshRenderer;
struct RenderStats;

class ShadowPass {
public:
    // The depth program: its sources, and built on the first map drawn (or by BuildOneMore after
    // a frame). EnsureProgram is false (logged once) when it does not build.
    void DefineProgram();
    bool EnsureProgram();
    // Builds the program if it is still waiting; false when it was built (or failed) already.
    bool BuildOneMore();
    // The map, the still casters' map and their framebuffers; maps that cannot be made leave
    // shadows off (warned).
    void CreateMap(int size);
    void Release();
    bool available() const { return fbo_ != 0; }
    unsigned texture() const { return texture_; }

    // Places the sun's box for this frame: sun-space view and projection.
    void Fit(const Camera& cam, const glm::vec3& dir, float shadowDistance);
    const glm::mat4& lightVP() const { return lightVP_; }
    // Drops the casters wholly outside the box (the map would clip them away): they are left out
    // of its drawing and of its signature, so one moving out there does not redraw it.
    void DropOutside(std::vector<MeshRenderer*>& casters) const;
    // Brings the map up to date when its casters or the box changed. True when it drew (the
    // framebuffer and viewport are then the map's).
    bool Draw(const std::vector<MeshRenderer*>& casters, const std::vector<MeshRenderer*>& still,
              uint64_t stillSignature, const std::vector<MeshRenderer*>& moving, const MeshCache& meshes,
              RenderStats& stats);
    // No shadows this frame: the next one that has them draws the map.
    void Forget() { signature_ = 0; }
    // Off: every change draws the whole map from scratch, the still casters included (to compare).
    bool reuseStill = true;
    // How many times the still casters were drawn since the map was made.
    int stillDraws() const { return stillDraws_; }
    // The map's depth texels, bottom row first (desktop GL only; false elsewhere).
    bool Read(std::vector<uint32_t>& depth) const;

private:
    // A rectangle of texels: [x0, x1) x [y0, y1).
    struct Rect {
        int x0, y0, x1, y1;
    };
    void RebuildStillBuffer(const std::vector<MeshRenderer*>& still, uint64_t stillSignature, const MeshCache& meshes);
    void DrawStill(RenderStats& stats);
    void DrawMoving(const std::vector<MeshRenderer*>& moving, const MeshCache& meshes, RenderStats& stats);
    // The texels a caster can cover: its world bounding sphere in sun space, a texel more around.
    bool Covered(const MeshRenderer& r, Rect& out) const;
    // Copies the still map into the map, all of it or only the given rectangle.
    void CopyStill(const Rect& r) const;

    GlProgram program_;
    int mvp_ = -1;
    int size_ = 1024;
    unsigned fbo_ = 0, texture_ = 0;
    unsigned stillFbo_ = 0, stillDepth_ = 0;  // the still casters alone (a renderbuffer of the same format)
    glm::mat4 lightView_{1.0f}, lightVP_{1.0f};
    float radius_ = 1, near_ = 0.05f, far_ = 1;
    GlBatch stillCasters_;
    std::vector<glm::vec3> vertices_;
    std::vector<uint32_t> indices_;
    uint64_t signature_ = 0;       // what the map was drawn for (casters, light, camera)
    bool stillReady_ = false;      // the still map holds stillCasters_ seen through stillVP_
    glm::mat4 stillVP_{0.0f};
    std::vector<Rect> movingDrawn_;  // where the map holds moving casters over the still map
    int stillDraws_ = 0;
};

}  // namespace engine
