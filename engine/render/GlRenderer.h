#pragma once
// The OpenGL 3.3 core backend. A frame: the sun's shadow map (GlShadowPass), opaque meshes (plain
// ones merged, GlBatches), the gradient sky behind them, then lines, see-through meshes, sprites
// and particles (blended; per-frame geometry streams through GlStream), and last the UI draw list
// on top (GlUiPass). Programs are compiled and static meshes uploaded once (GlScenePrograms,
// GlMeshCache).
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <glm/glm.hpp>

#include "engine/render/GlBatches.h"
#include "engine/render/GlMeshCache.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlScenePrograms.h"
#include "engine/render/GlShadowPass.h"
#include "engine/render/GlStream.h"
#include "engine/render/GlTextures.h"
#include "engine/render/GlUiPass.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;

class GlRenderer : public RenderBackend {
public:
    GlRenderer();
    ~GlRenderer() override;
    // Needs a current GL 3.3 context. False (logged) when a program fails to build.
    bool Init();
    // Builds every program not built yet, now (a start that would rather wait once than meet
    // first uses later; the pictures are the same either way).
    void BuildAllPrograms();

    bool IsNull() const override { return false; }
    void DrawFrame(int width, int height) override;
    bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba) override;
    TextureRegistry& Textures() override { return textures_; }
    const RenderStats& stats() const override { return stats_; }
    int samples() const override { return samples_; }
    // The context went (none is current): every GL name is forgotten, none deleted. The
    // sources stay: meshes' vertices, textures' and glyph atlases' pixels, shader texts.
    void ForgetGpuObjects();
    // On the new context: builds programs, buffers and targets as Init does and uploads the
    // meshes and textures again under the same handles.
    bool RestoreContext() override;

    int shadowMapSize = 1024;
    // Off: every chunk of the still scenery is drawn, in view or not (to compare pictures).
    void SetChunkCulling(bool on) { batches_.cullChunks = on; }
    // Off: the shadow map is drawn from scratch at every change, still casters included (to compare).
    void SetShadowReuse(bool on) { shadowReuse_ = on; }
    // The shadow map's depth texels as drawn last, bottom row first (desktop GL only).
    bool ReadShadowMap(std::vector<uint32_t>& depth) const { return shadow_.Read(depth); }
    // Meshes on the GPU now (a scene change releases those no live renderer shows).
    int meshCount() const { return meshes_.count(); }

private:
    // The sun of this frame (a default one when the scene has no light).
    struct Sun {
        glm::vec3 dir{0.0f}, toLight{0.0f}, color{0.0f};
        bool shadows = false;
        float shadowStrength = 0, shadowDistance = 0;
    };
    // An opaque mesh in view, with whether it goes in a batch and its batch key (worked out once).
    struct Opaque {
        MeshRenderer* r;
        uint64_t key;
        bool plain;
    };
    // The frame's gathered meshes, kept between frames so that their room is reused.
    struct Lists {
        std::vector<Opaque> opaque;
        std::vector<MeshRenderer*> transparent, overlay, casters, still, stillCasters, movingCasters, moving;
        // Opaque view-model meshes while the camera zooms, drawn one by one through its squeeze.
        std::vector<MeshRenderer*> viewModel;
        std::vector<std::pair<float, Opaque>> order;
        std::vector<std::pair<float, MeshRenderer*>> byDistance;
        uint64_t stillSignature = 0, stillCasterSignature = 0;
        void Clear() {
            opaque.clear();
            for (auto* v : {&transparent, &overlay, &casters, &still, &stillCasters, &movingCasters, &moving, &viewModel})
                v->clear();
            order.clear();
        }
    };

    // Init, step by step.
    void ChooseSamples();
    void CreateSkyDome();
    void CreateBuiltinTextures();
    // The sky's program, built on its first use (false: it failed, logged once).
    bool EnsureSky();
    // One program not built yet, built now; false when none is left.
    bool BuildOneMoreProgram();
    // Once per scene: releases the meshes and PNG textures no live renderer uses.
    void ReleaseOnSceneChange();
    // The multisampled target for the 3D scene, (re)made for the window's size.
    void EnsureTargets(int width, int height);

    // The frame, step by step (GlRenderer.cpp, GlScenePass.cpp).
    void BeginScene(int width, int height, const RenderSettings& rs, bool withCamera);
    static Sun SunOf(const Light* light);
    void GatherMeshes(const Camera& cam);
    bool DrawShadowMap(const Camera& cam, const Sun& sun, int width, int height);
    void SetFrameUniforms(const Camera& cam, const RenderSettings& rs, const Sun& sun, bool shadows);
    void DrawOpaque(const Camera& cam);
    void DrawSky(const Camera& cam, const RenderSettings& rs, const Sun& sun);
    void DrawBlended(const Camera& cam);
    void ResolveScene(int width, int height);

    // squeeze: what the model matrix goes through first (a view model under a zoomed camera).
    void DrawMesh(MeshRenderer& r, const glm::mat4* squeeze = nullptr);

    unsigned sceneTarget() const { return samples_ > 0 ? msaaFbo_ : 0; }

    ScenePrograms programs_;
    MeshCache meshes_;
    MeshBatches batches_;
    ShadowPass shadow_;
    StreamPass stream_;
    UiPass ui_;
    bool shadowReuse_ = true;  // kept over a lost context
    GlProgram sky_;
    int skyRotVp_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyGround_ = -1, skyToLight_ = -1, skySun_ = -1;
    GpuMesh skyDome_;
    Lists lists_;
    glm::mat4 viewModelSqueeze_{1.0f};
    // Streamed buffers rotate over a few frames (GlStream.h).
    int ring_ = 0;
    unsigned whiteTex_ = 0;  // what unlit draws without a picture sample
    int particleTex_ = 0;
    // Multisampled target for the 3D scene (blitted to the window before the UI is drawn).
    unsigned msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    int msaaW_ = 0, msaaH_ = 0;
    int samples_ = 0;

    GlTextures textures_;
    RenderSettings defaults_{false};
    RenderStats stats_;
    bool ready_ = false;
    int sceneSeen_ = 0;  // the scene whose leftovers were last released
    uint64_t framesDrawn_ = 0;
};

}  // namespace engine
