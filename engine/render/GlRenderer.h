#pragma once
// The OpenGL 3.3 core backend: a shadow pass from the sun, lit opaque meshes, the gradient sky
// behind them, then lines, see-through meshes, sprites and particles (blended), and finally the
// UI draw list on top. Programs are compiled and static meshes uploaded once; per-frame geometry
// (lines, particles, sprites, UI) streams through two dynamic buffers.
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>
#include <glm/glm.hpp>

#include "engine/render/GlProgram.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/GlTextures.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class MeshRenderer;
class Camera;

class GlRenderer : public RenderBackend {
public:
    GlRenderer();
    ~GlRenderer() override;
    // Needs a current GL 3.3 context. False (logged) when a program fails to build.
    bool Init();

    bool IsNull() const override { return false; }
    void DrawFrame(int width, int height) override;
    bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba) override;
    TextureRegistry& Textures() override { return textures_; }
    const RenderStats& stats() const override { return stats_; }
    int samples() const override { return samples_; }

    int shadowMapSize = 1024;

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
    };
    struct SceneUniforms {
        int model, viewProj, normalMat, lightVP, color, emission, tex, shadow, shadowStrength, toLight, lightColor,
            ambientSky, ambientGround, eye, fogColor, fogRange;
    };
    // Programs of the scene pass (see GlShaders.cpp).
    enum Variant { kLit = 0, kLitTextured = 1, kUnlit = 2, kLitBatch = 3, kVariants = 4 };
    struct StreamDraw {
        int first = 0, count = 0;
        unsigned texture = 0;
        bool additive = false;
        bool depthWrite = false;
        float distance = 0;  // from the camera, for back-to-front order
    };

    int MeshFor(MeshRenderer& r);
    // The scene and UI programs are built on first use; these build one (and set its constant
    // and per-frame uniforms) when needed. False when it failed to build (logged once).
    bool EnsureScene(int v);
    bool EnsureUi(int i);
    void ApplyFrameUniforms(int v);
    bool UseVariant(int v);
    void EnsureTargets(int width, int height);
    // The sun's depth map: the casters that stand still from one merged world-space buffer
    // (rebuilt only when one of them changes or comes and goes), the moving ones one by one.
    void ShadowPass(const std::vector<MeshRenderer*>& still, uint64_t stillSignature,
                    const std::vector<MeshRenderer*>& moving, const glm::mat4& lightVP);
    void DrawMesh(MeshRenderer& r);
    // Plain lit meshes (no texture, no emission) merged into world-space buffers: one draw instead
    // of one per object. Those that stand still share a batch rebuilt only when one of them changes
    // or comes and goes; those that moved lately (targets, the bow, an arrow) a small one rebuilt
    // when they move, so a moving target does not make the whole scenery go through the CPU again.
    struct Batch {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
        uint64_t signature = 0;
    };
    void DrawBatch(Batch& b, const std::vector<MeshRenderer*>& members, uint64_t signature);
    // Fills a batch's buffers with the vertices given and batchIndices_.
    void Upload(Batch& b, const void* vertices, size_t vertexBytes);
    // A hash of what the batch of a renderer shows (its pose, shape and colour).
    static uint64_t BatchKey(MeshRenderer& r);
    // True when the renderer changed within the last few frames (or is new): it goes in the
    // moving batch. Otherwise it has settled and goes in the still one.
    bool Moving(MeshRenderer& r, uint64_t key);
    void BuildStream(const Camera& cam, std::vector<StreamDraw>& lines, std::vector<StreamDraw>& blended);
    void DrawStream(const StreamDraw& d);
    void DrawUi(int width, int height);
    unsigned TextureName(const std::string& path, int id);

    GlProgram scene_[kVariants], shadow_, sky_, ui_[4];  // ui_: flat, textured, flat radial, textured radial
    SceneUniforms su_[kVariants]{};
    int current_ = kVariants;  // the scene program in use (kVariants: another program)
    float frameShadowStrength_ = 0;
    // This frame's scene uniforms, for a program built partway through the frame.
    struct FrameUniforms {
        glm::mat4 viewProj{1.0f}, lightVP{1.0f};
        glm::vec3 toLight{0.0f}, lightColor{0.0f}, ambient{0.0f}, ambientGround{0.0f}, eye{0.0f}, fogColor{0.0f};
        glm::vec2 fogRange{1e30f, 0.0f};
    } frame_;
    int uiWidth_ = 1, uiHeight_ = 1;
    float variantShadow_[kVariants] = {};  // shadow strength last set on each scene program
    unsigned frontFace_ = 0;
    int shadowMvp_ = -1;
    int skyRotVp_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyGround_ = -1, skyToLight_ = -1, skySun_ = -1;
    int uiScreen_[4] = {-1, -1, -1, -1};

    std::vector<GpuMesh> meshes_;  // index = handle - 1
    std::vector<MeshData> cpuMeshes_;  // the same meshes on the CPU, for the batch
    std::unordered_map<std::string, int> meshByKey_;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    // Streamed buffers rotate over a few frames, so a frame never rewrites a buffer the previous
    // one may still be drawing from (which would make the driver wait for it).
    static constexpr int kRing = 3;
    unsigned streamVao_[kRing] = {}, streamVbo_[kRing] = {};
    unsigned uiVao_[kRing] = {}, uiVbo_[kRing] = {}, uiIbo_ = 0;
    int ring_ = 0;
    GpuMesh skyDome_;
    Batch still_, moving_, stillCasters_;
    std::vector<glm::vec3> casterVerts_;
    std::vector<uint32_t> batchIndices_;
    struct Motion {
        uint64_t key = 0;
        uint64_t changed = 0;  // the frame it last changed on
        uint64_t seen = 0;     // the frame it was last drawn on
    };
    std::unordered_map<const MeshRenderer*, Motion> motion_;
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
        std::vector<std::pair<float, Opaque>> order;
        void Clear() {
            opaque.clear();
            for (auto* v : {&transparent, &overlay, &casters, &still, &stillCasters, &movingCasters, &moving}) v->clear();
            order.clear();
        }
    } lists_;
    uint64_t frameNumber_ = 0;
    unsigned whiteTex_ = 0;
    // Multisampled target for the 3D scene (blitted to the window before the UI is drawn).
    unsigned msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    int msaaW_ = 0, msaaH_ = 0;
    int samples_ = 0;
    int particleTex_ = 0;
    size_t uiIndexCapacity_ = 0;

    struct StreamVertex {
        glm::vec3 pos;
        glm::vec3 normal;
        glm::vec2 uv;
        glm::vec4 color;
    };
    std::vector<StreamVertex> stream_;
    std::vector<StreamVertex> batchVerts_;
    std::vector<float> uiVerts_;
    std::vector<const UiQuad*> uiDrawn_;  // quads with something to show, in order

    GlTextures textures_;
    RenderSettings defaults_{false};
    RenderStats stats_;
    bool ready_ = false;
    uint64_t shadowSignature_ = 0;  // what the shadow map was drawn for (casters, light, camera)
};

}  // namespace engine
