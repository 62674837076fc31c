#include "engine/render/GlRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StartupTrace.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

static_assert(StreamPass::kRing == UiPass::kRing, "the stream and the UI rotate their buffers together");

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    // Without a current context (the window went first) the GL objects went with it.
    if (!ready_ || !SDL_GL_GetCurrentContext()) return;
    meshes_.Release();
    batches_.Release();
    shadow_.Release();
    stream_.Release();
    ui_.Release();
    skyDome_.Release();
    glDeleteTextures(1, &whiteTex_);
    if (msaaFbo_) {
        glDeleteFramebuffers(1, &msaaFbo_);
        glDeleteRenderbuffers(1, &msaaColor_);
        glDeleteRenderbuffers(1, &msaaDepth_);
    }
}

bool GlRenderer::Init() {
    // No program is built here: each is built on its first use, so the first frame waits only
    // for what the first screen draws (a home screen of widgets needs no shadow or sky), and
    // the rest are built after it, one a frame (DrawFrame). A broken body is logged once when
    // its program is first built and what needs it is left out.
    programs_.Define();
    shadow_.DefineProgram();
    sky_.Define("sky", shaders::kSkyVs, shaders::kSkyFs);
    if (!ui_.Init()) return false;
    glUseProgram(0);

    ChooseSamples();
    shadow_.CreateMap(shadowMapSize);
    stream_.Create();
    batches_.Create();
    CreateSkyDome();
    glBindVertexArray(0);
    CreateBuiltinTextures();
    ready_ = true;
    return true;
}

bool GlRenderer::EnsureSky() {
    if (sky_.built()) return true;
    if (!sky_.Ensure()) return false;
    skyRotVp_ = sky_.Uniform("uRotViewProj");
    skyTop_ = sky_.Uniform("uTop");
    skyHorizon_ = sky_.Uniform("uHorizon");
    skyGround_ = sky_.Uniform("uGround");
    skyToLight_ = sky_.Uniform("uToLight");
    skySun_ = sky_.Uniform("uSunColor");
    return true;
}

void GlRenderer::ReleaseOnSceneChange() {
    Engine* engine = Engine::Current();
    const int scene = engine ? engine->scenes().active().handle : 0;
    if (scene == sceneSeen_) return;
    sceneSeen_ = scene;
    // After the new scene's first frame: what it shows is in use (a shape both scenes show was
    // never let go); what only the old scene showed goes. Renderers that are alive but hidden
    // or out of view keep theirs.
    std::unordered_set<std::string> shapes, pictures;
    for (MeshRenderer* r : RenderList<MeshRenderer>::All()) {
        if (r->IsMarkedForDestroy()) continue;
        shapes.insert(r->shape.Key());
        if (!r->material.texture.empty()) pictures.insert(r->material.texture);
    }
    for (SpriteRenderer* s : RenderList<SpriteRenderer>::All())
        if (!s->IsMarkedForDestroy() && !s->sprite.empty()) pictures.insert(s->sprite);
    meshes_.KeepOnly(shapes);
    textures_.KeepOnlyResources(pictures);
}

bool GlRenderer::BuildOneMoreProgram() {
    if (programs_.BuildOneMore() || ui_.BuildOneMore() || shadow_.BuildOneMore()) return true;
    if (!sky_.pending()) return false;
    EnsureSky();
    return true;
}

void GlRenderer::BuildAllPrograms() {
    while (BuildOneMoreProgram()) {
    }
    glUseProgram(0);
    programs_.Forget();
}

namespace {
// Back to a fresh object: only while no context is current, so no destructor deletes anything.
template <class T>
void Renew(T& t) {
    std::destroy_at(&t);
    std::construct_at(&t);
}
}  // namespace

void GlRenderer::ForgetGpuObjects() {
    Renew(programs_);
    meshes_.ForgetNames();
    Renew(batches_);
    Renew(shadow_);
    Renew(stream_);
    Renew(ui_);
    Renew(sky_);
    skyDome_ = GpuMesh{};
    Renew(lists_);
    whiteTex_ = 0;
    msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
    msaaW_ = msaaH_ = 0;
    textures_.ForgetNames();
    ready_ = false;
}

bool GlRenderer::RestoreContext() {
    textures_.Restore();
    meshes_.Reupload();
    return Init();
}

void GlRenderer::ChooseSamples() {
    // Multisampling costs a full pass per sample on a software rasteriser, so it is on where a
    // GPU does the work (QF_MSAA=N overrides either way).
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string rname = renderer ? renderer : "";
    bool software = rname.find("llvmpipe") != std::string::npos || rname.find("softpipe") != std::string::npos ||
                    rname.find("SWR") != std::string::npos || rname.find("Software") != std::string::npos;
    samples_ = software ? 0 : 4;
    if (const char* e = std::getenv("QF_MSAA")) samples_ = std::clamp(std::atoi(e), 0, 16);
    if (samples_ > 0) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples_ = std::min(samples_, int(maxSamples));
        if (samples_ < 2) samples_ = 0;
    }
}

void GlRenderer::CreateSkyDome() {
    // A coarse sphere around the eye (only positions are read).
    MeshShape dome;
    dome.kind = "sphere";
    dome.radius = 1.0f;
    dome.segments = 16;
    skyDome_ = GpuMesh::Upload(MeshBuilder::Build(dome), true);
}

void GlRenderer::CreateBuiltinTextures() {
    // Unlit draws without a picture sample this.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // A soft round spot for particles (kept by the registry over a lost context).
    if (particleTex_) return;
    const int n = 64;
    std::vector<unsigned char> spot(size_t(n * n * 4));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            a = a * a * (3 - 2 * a);
            unsigned char* p = &spot[size_t((y * n + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = (unsigned char)(a * 255.0f + 0.5f);
        }
    particleTex_ = textures_.Create(n, n, spot.data());
}

// Makes the multisampled target match the window size. It returns at once when multisampling is
// off or the size is unchanged; on a resize the same names get new storage. If the driver refuses,
// samples_ drops to 0, so later frames draw straight into the window and the warning comes once.
void GlRenderer::EnsureTargets(int width, int height) {
    if (samples_ <= 0 || (msaaFbo_ && msaaW_ == width && msaaH_ == height)) return;
    if (!msaaFbo_) {
        glGenFramebuffers(1, &msaaFbo_);
        glGenRenderbuffers(1, &msaaColor_);
        glGenRenderbuffers(1, &msaaDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Warning("Renderer: no " + std::to_string(samples_) + "x multisampled target; drawing without multisampling");
        glDeleteFramebuffers(1, &msaaFbo_);
        glDeleteRenderbuffers(1, &msaaColor_);
        glDeleteRenderbuffers(1, &msaaDepth_);
        msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
        samples_ = 0;
        return;
    }
    msaaW_ = width;
    msaaH_ = height;
}

void GlRenderer::DrawFrame(int width, int height) {
    if (!ready_ || width <= 0 || height <= 0) return;
    stats_ = RenderStats{};
    const RenderSettings& rs = RenderSettings::Active() ? *RenderSettings::Active() : defaults_;
    Camera* cam = Camera::main();

    BeginScene(width, height, rs, cam != nullptr);
    if (cam) {
        const Sun sun = SunOf(Light::main());
        GatherMeshes(*cam);
        StartupTrace::Mark("render: meshes gathered");
        bool shadows = DrawShadowMap(*cam, sun, width, height);
        SetFrameUniforms(*cam, rs, sun, shadows);
        StartupTrace::Mark("render: shadow map");
        DrawOpaque(*cam);
        StartupTrace::Mark("render: opaque");
        DrawSky(*cam, rs, sun);
        DrawBlended(*cam);
        StartupTrace::Mark("render: sky, blended");
    }
    ResolveScene(width, height);
    ui_.Draw(width, height, ring_, textures_, stats_);
    StartupTrace::Mark("render: ui");

    ring_ = (ring_ + 1) % StreamPass::kRing;
    // The programs this screen did not need are built after its first frame, one a frame from
    // the second on, so the first frame waits only for its own and a later scene finds them ready.
    if (framesDrawn_++ > 0) BuildOneMoreProgram();
    StartupTrace::Mark("render: one more program");
    ReleaseOnSceneChange();
    glBindVertexArray(0);
    glUseProgram(0);
    programs_.Forget();
}

void GlRenderer::BeginScene(int width, int height, const RenderSettings& rs, bool withCamera) {
    EnsureTargets(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget());
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b, 1.0f);
    // With a camera the sky dome covers every pixel the scene leaves, so only depth is cleared.
    glClear(withCamera ? GL_DEPTH_BUFFER_BIT : (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
}

void GlRenderer::ResolveScene(int width, int height) {
    const unsigned target = sceneTarget();
    if (!target) return;
    // Resolve the multisampled scene into the window; the UI is drawn there.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Copies the window's back buffer into rgba as tightly packed rows. It has to run after DrawFrame
// and before the buffers are swapped, because the back buffer's contents are undefined after a
// swap. False for an empty size, before Init has succeeded or when GL reports an error.
bool GlRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) {
    if (!ready_ || width <= 0 || height <= 0) return false;
    std::vector<uint8_t> raw(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, which the row size computed below relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL's rows start at the bottom; pictures start at the top.
    rgba.resize(raw.size());
    size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&raw[size_t(height - 1 - y) * row], row, &rgba[size_t(y) * row]);
    // The alpha left in the window is a by-product of blending, so the picture is made opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
