#pragma once
// The sun's depth map. It covers a box around the part of the scene in front of the camera and is
// redrawn only when something it shows may have changed: a caster moved, appeared or went, the
// light turned, or the camera moved the box. The casters that stand still come from one merged
// world-space buffer (rebuilt only when one of them changes or comes and goes), the moving ones
// one by one.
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
    // The map and its framebuffer; one that cannot be made leaves shadows off (warned).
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
    // Redraws the map when its casters or the box changed. True when it drew (the framebuffer
    // and viewport are then the map's).
    bool Draw(const std::vector<MeshRenderer*>& casters, const std::vector<MeshRenderer*>& still,
              uint64_t stillSignature, const std::vector<MeshRenderer*>& moving, const MeshCache& meshes,
              RenderStats& stats);
    // No shadows this frame: the next one that has them draws the map.
    void Forget() { signature_ = 0; }

private:
    GlProgram program_;
    int mvp_ = -1;
    int size_ = 1024;
    unsigned fbo_ = 0, texture_ = 0;
    glm::mat4 lightView_{1.0f}, lightVP_{1.0f};
    float radius_ = 1, near_ = 0.05f, far_ = 1;
    GlBatch stillCasters_;
    std::vector<glm::vec3> vertices_;
    std::vector<uint32_t> indices_;
    uint64_t signature_ = 0;  // what the map was drawn for (casters, light, camera)
};

}  // namespace engine
