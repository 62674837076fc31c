/*
 * Draws a frame with OpenGL: a cached sun shadow map, opaque meshes, the sky, see-through geometry
 * and overlays, then the UI straight into the window. Init must succeed with a current context
 * before DrawFrame or ReadPixels do anything. DrawFrame sorts meshes into lists; plain ones are
 * merged into a still and a moving batch, rebuilt only when a signature changes, and the others go
 * through DrawMesh. Scene and UI programs are built on first need, and current_, frontFace_ and
 * variantShadow_ mirror GL state to skip repeated calls, so code that changes that state must keep
 * them in step.
 */
#include "engine/render/GlRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderList.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Floats per UI vertex: 2 + 2 + 2 + 4 + 3 + 4 + 2 = 19. The attribute sizes in Init and the array
// filled in DrawUi must keep this count and order.
constexpr int kUiFloats = 19;  // pos2 local2 uv2 color4 rect3 fill4 flags2

bool Visible(Component* c) { return !c->IsMarkedForDestroy() && c->isActiveAndEnabled(); }

// A sphere around the shape's origin that holds all of it (object space).
float BoundingRadius(const MeshShape& s) {
    // Half the diagonal reaches the corners: a box of 2 x 2 x 1 has a diagonal of 3 and so a
    // radius of 1.5.
    if (s.kind == "box") return 0.5f * glm::length(s.size);
    if (s.kind == "plane") return 0.5f * glm::length(glm::vec2(s.size.x, s.size.z));
    if (s.kind == "sphere") return s.radius;
    // Distance from the centre to the rim of an end cap: radius 3 and height 8 give the length of
    // (3, 4), which is 5. For a cone this is the rim of its base.
    if (s.kind == "cylinder" || s.kind == "cone") return glm::length(glm::vec2(s.radius, 0.5f * s.height));
    if (s.kind == "disc" || s.kind == "ring") return glm::length(glm::vec2(s.radius, 0.5f * s.thickness));
    if (s.kind == "torus") return s.radius + s.tubeRadius;
    // An unlisted kind gets a huge sphere, so it is never culled by mistake.
    return 1e9f;
}

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    // Without a current context (the window went first) the GL objects went with it.
    if (!ready_ || !SDL_GL_GetCurrentContext()) return;
    for (GpuMesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    // Names that are 0, such as a shadow framebuffer dropped by Init, are ignored by the GL delete
    // calls.
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteVertexArrays(kRing, streamVao_);
    glDeleteBuffers(kRing, streamVbo_);
    glDeleteVertexArrays(kRing, uiVao_);
    glDeleteBuffers(kRing, uiVbo_);
    glDeleteBuffers(1, &uiIbo_);
    for (Batch* b : {&still_, &moving_, &stillCasters_}) {
        glDeleteVertexArrays(1, &b->vao);
        glDeleteBuffers(1, &b->vbo);
        glDeleteBuffers(1, &b->ibo);
    }
    glDeleteVertexArrays(1, &skyDome_.vao);
    glDeleteBuffers(1, &skyDome_.vbo);
    glDeleteBuffers(1, &skyDome_.ibo);
    glDeleteTextures(1, &whiteTex_);
    // The multisampled target is made on demand by EnsureTargets, so it may not exist. The
    // programs are not deleted here because each GlProgram deletes its own.
    if (msaaFbo_) {
        glDeleteFramebuffers(1, &msaaFbo_);
        glDeleteRenderbuffers(1, &msaaColor_);
        glDeleteRenderbuffers(1, &msaaDepth_);
    }
}

// Sets up programs, shadow map, vertex layouts, shared index buffer, sky dome and built-in
// textures, in that order. The one failing return comes before any of the buffers and textures are
// made. A shadow map that cannot be set up is not a failure: the renderer carries on without
// shadows.
bool GlRenderer::Init() {
    // The order of these entries must match the variant constants kLit, kLitTextured, kUnlit and
    // kLitBatch, which index scene_.
    static const char* defines[kVariants] = {"#define LIT\n", "#define LIT\n#define TEXTURED\n", "#define TEXTURED\n",
                                             "#define LIT\n#define VERTEX_COLOR\n"};
    static const char* names[kVariants] = {"scene (lit)", "scene (lit, textured)", "scene (unlit)", "scene (lit batch)"};
    // The index is 1 for a texture plus 2 for a radial fill, as DrawUi computes it: a textured
    // radial run uses entry 3.
    static const char* uiDefines[4] = {"", "#define TEXTURED\n", "#define RADIAL\n", "#define TEXTURED\n#define RADIAL\n"};
    for (int v = 0; v < kVariants; ++v) scene_[v].Define(names[v], shaders::kSceneVs, shaders::kSceneFs, defines[v]);
    for (int i = 0; i < 4; ++i) ui_[i].Define("ui", shaders::kUiVs, shaders::kUiFs, uiDefines[i]);
    // Built now: the programs nearly every scene draws with, which between them compile every
    // shader body once (a broken body fails here, at start-up). The other variants are built on
    // first use: most scenes never draw with some of them.
    if (!shadow_.Build("shadow", shaders::kShadowVs, shaders::kShadowFs) ||
        !sky_.Build("sky", shaders::kSkyVs, shaders::kSkyFs) || !EnsureScene(kLitBatch) || !EnsureUi(1))
        return false;
    shadowMvp_ = shadow_.Uniform("uLightMVP");
    skyRotVp_ = sky_.Uniform("uRotViewProj");
    skyTop_ = sky_.Uniform("uTop");
    skyHorizon_ = sky_.Uniform("uHorizon");
    skyGround_ = sky_.Uniform("uGround");
    skyToLight_ = sky_.Uniform("uToLight");
    skySun_ = sky_.Uniform("uSunColor");
    glUseProgram(0);

    // Multisampling costs a full pass per sample on a software rasteriser, so it is on where a
    // GPU does the work (QF_MSAA=N overrides either way).
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string rname = renderer ? renderer : "";
    bool software = rname.find("llvmpipe") != std::string::npos || rname.find("softpipe") != std::string::npos ||
                    rname.find("SWR") != std::string::npos || rname.find("Software") != std::string::npos;
    samples_ = software ? 0 : 4;
    // Text that is not a number reads as 0 through atoi, which turns multisampling off.
    if (const char* e = std::getenv("QF_MSAA")) samples_ = std::clamp(std::atoi(e), 0, 16);
    if (samples_ > 0) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // The request is cut to what the driver offers, and a single sample counts as none. A
        // request of 16 on a driver with a maximum of 8 gives 8; a request of 1 gives 0 and draws
        // straight into the window.
        samples_ = std::min(samples_, int(maxSamples));
        if (samples_ < 2) samples_ = 0;
    }

    // Shadow map: depth texture compared in the sampler (hardware 2x2 filtering).
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Outside the light's box everything is lit: the border holds the far depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // With the compare mode on, a sample returns the result of the depth test instead of the
    // depth. LEQUAL then means 1 for a point no farther from the light than the nearest caster.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // The framebuffer has depth only, so drawing to and reading from a colour buffer are switched
    // off; GL 3.3 may otherwise report it as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool shadowOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!shadowOk) {
        Log::Warning("Renderer: shadow map framebuffer incomplete; drawing without shadows");
        glDeleteFramebuffers(1, &shadowFbo_);
        // Zero is the mark DrawFrame tests to leave the shadow pass out. The texture stays, so
        // texture unit 1 still has something valid bound.
        shadowFbo_ = 0;
    }

    // Streamed geometry in the scene vertex layout, and the UI's quads.
    glGenVertexArrays(kRing, streamVao_);
    glGenBuffers(kRing, streamVbo_);
    glGenVertexArrays(kRing, uiVao_);
    glGenBuffers(kRing, uiVbo_);
    glGenBuffers(1, &uiIbo_);
    // The scene vertex layout, for the bound vertex array and buffer.
    auto streamLayout = [] {
        const GLsizei sv = sizeof(StreamVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sv, (void*)offsetof(StreamVertex, pos));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sv, (void*)offsetof(StreamVertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sv, (void*)offsetof(StreamVertex, uv));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sv, (void*)offsetof(StreamVertex, color));
    };
    // One vertex array and buffer per ring slot. Each frame writes into the next slot, so the CPU
    // need not wait for a buffer the GPU may still be reading from an earlier frame.
    for (int k = 0; k < kRing; ++k) {
        glBindVertexArray(streamVao_[k]);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo_[k]);
        streamLayout();

        glBindVertexArray(uiVao_[k]);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_[k]);
        // The index buffer binding is part of the vertex array state. All ring slots refer to the
        // same uiIbo_, so filling or growing it through one slot serves the others too.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
        // Attribute sizes in shader location order. The running sum gives float offsets 0, 2, 4,
        // 6, 10, 13 and 17 and ends at 19, which is kUiFloats.
        const int sizes[7] = {2, 2, 2, 4, 3, 4, 2};
        size_t off = 0;
        for (int i = 0; i < 7; ++i) {
            glEnableVertexAttribArray(GLuint(i));
            glVertexAttribPointer(GLuint(i), sizes[i], GL_FLOAT, GL_FALSE, kUiFloats * sizeof(float),
                                  (void*)(off * sizeof(float)));
            off += size_t(sizes[i]);
        }
    }
    for (Batch* b : {&still_, &moving_, &stillCasters_}) {
        glGenVertexArrays(1, &b->vao);
        glGenBuffers(1, &b->vbo);
        glGenBuffers(1, &b->ibo);
        glBindVertexArray(b->vao);
        glBindBuffer(GL_ARRAY_BUFFER, b->vbo);
        // Bound while the vertex array is bound, so Upload and the draws reach the index buffer
        // through the vertex array alone.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->ibo);
        if (b != &stillCasters_) {
            streamLayout();
        } else {
            // Positions only, for the shadow map.
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
        }
    }
    // Indices for up to 4096 quads, made once (grown if a frame ever needs more).
    {
        // Any UI vertex array would do here, but one must be bound for the upload below to reach
        // uiIbo_.
        glBindVertexArray(uiVao_[0]);
        uiIndexCapacity_ = 4096;
        std::vector<uint32_t> idx;
        idx.reserve(uiIndexCapacity_ * 6);
        for (uint32_t i = 0; i < uiIndexCapacity_; ++i) {
            uint32_t q = i * 4;
            // Two triangles per quad, in the corner order bottom-left, bottom-right, top-right,
            // top-left. Quad 1 gives 4, 5, 6 and 4, 6, 7.
            idx.insert(idx.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    }
    // The sky dome: a coarse sphere around the eye (only positions are read).
    {
        MeshShape dome;
        dome.kind = "sphere";
        dome.radius = 1.0f;
        dome.segments = 16;
        MeshData d = MeshBuilder::Build(dome);
        glGenVertexArrays(1, &skyDome_.vao);
        glBindVertexArray(skyDome_.vao);
        glGenBuffers(1, &skyDome_.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, skyDome_.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertices.size() * sizeof(MeshVertex)), d.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &skyDome_.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyDome_.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * sizeof(uint32_t)), d.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, position));
        skyDome_.count = int(d.indices.size());
    }
    // Unbinding keeps later index buffer bindings from changing the dome's vertex array.
    glBindVertexArray(0);
    // Unlit draws without a picture sample this.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // A soft round spot for particles.
    const int n = 64;
    std::vector<unsigned char> spot(size_t(n * n * 4));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixel centres are mapped to -1..1 on both axes, so the spot is symmetric about the
            // middle of the picture.
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            // Smoothstep flattens the fade at the centre and the rim. At distance 0.75, a is 0.25
            // and becomes 0.0625 * 2.5 = 0.156, an alpha of 40; at distance 1 and beyond, which
            // includes the corners, it is 0.
            a = a * a * (3 - 2 * a);
            unsigned char* p = &spot[size_t((y * n + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = (unsigned char)(a * 255.0f + 0.5f);
        }
    particleTex_ = textures_.Create(n, n, spot.data());
    // Set last: DrawFrame, ReadPixels and the destructor do nothing until this is true.
    ready_ = true;
    return true;
}

// Builds variant v on first use and looks up its uniform locations once. It leaves that program
// bound, so callers that draw go through UseVariant, which also updates current_. False means the
// program cannot be built, and the caller has to skip its draw.
bool GlRenderer::EnsureScene(int v) {
    GlProgram& p = scene_[v];
    if (p.built()) return true;
    if (!p.Ensure()) return false;
    SceneUniforms& u = su_[v];
    u.model = p.Uniform("uModel");
    u.viewProj = p.Uniform("uViewProj");
    u.normalMat = p.Uniform("uNormalMat");
    u.lightVP = p.Uniform("uLightVP");
    u.color = p.Uniform("uColor");
    u.emission = p.Uniform("uEmission");
    u.tex = p.Uniform("uTex");
    u.shadow = p.Uniform("uShadow");
    u.shadowStrength = p.Uniform("uShadowStrength");
    u.toLight = p.Uniform("uToLight");
    u.lightColor = p.Uniform("uLightColor");
    u.ambientSky = p.Uniform("uAmbientSky");
    u.ambientGround = p.Uniform("uAmbientGround");
    u.eye = p.Uniform("uEye");
    u.fogColor = p.Uniform("uFogColor");
    u.fogRange = p.Uniform("uFogRange");
    glUseProgram(p.id());
    // Sampler units are fixed for the life of the program: the picture on unit 0, the shadow map
    // on unit 1, where DrawFrame binds it.
    glUniform1i(u.tex, 0);
    glUniform1i(u.shadow, 1);
    // A variant first needed in the middle of a frame missed DrawFrame's loop over the built
    // programs, so it gets the frame's values here.
    ApplyFrameUniforms(v);
    current_ = kVariants;  // another program may have been in use
    return true;
}

// Uploads the values that stay the same for a whole frame. They come from frame_ and
// frameShadowStrength_, which DrawFrame fills first. The program stays bound, and the caller
// resets current_ to match.
void GlRenderer::ApplyFrameUniforms(int v) {
    const SceneUniforms& u = su_[v];
    glUseProgram(scene_[v].id());
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(frame_.viewProj));
    glUniformMatrix4fv(u.lightVP, 1, GL_FALSE, glm::value_ptr(frame_.lightVP));
    glUniform3fv(u.toLight, 1, glm::value_ptr(frame_.toLight));
    glUniform3fv(u.lightColor, 1, glm::value_ptr(frame_.lightColor));
    glUniform3fv(u.ambientSky, 1, glm::value_ptr(frame_.ambient));
    glUniform3fv(u.ambientGround, 1, glm::value_ptr(frame_.ambientGround));
    glUniform3fv(u.eye, 1, glm::value_ptr(frame_.eye));
    glUniform3fv(u.fogColor, 1, glm::value_ptr(frame_.fogColor));
    glUniform2fv(u.fogRange, 1, glm::value_ptr(frame_.fogRange));
    glUniform1f(u.shadowStrength, frameShadowStrength_);
    // Remembers the strength this program now holds. DrawMesh compares against it and uploads
    // again only for a mesh whose receiveShadows asks for another value.
    variantShadow_[v] = frameShadowStrength_;
}

bool GlRenderer::EnsureUi(int i) {
    GlProgram& p = ui_[i];
    if (p.built()) return true;
    if (!p.Ensure()) return false;
    uiScreen_[i] = p.Uniform("uScreen");
    glUseProgram(p.id());
    glUniform1i(p.Uniform("uTex"), 0);
    // DrawUi sends the size to the programs built so far; one built later in the same frame takes
    // it from the stored values here.
    glUniform2f(uiScreen_[i], float(uiWidth_), float(uiHeight_));
    return true;
}

// Returns the handle of the GPU mesh for the renderer's shape: the index into meshes_ plus one, so
// 0 can mean not resolved yet, and -1 an unknown kind. Equal shapes share one mesh through
// meshByKey_. A changed shape is noticed by comparing it with cachedShape, which spares building
// the key string on each frame.
int GlRenderer::MeshFor(MeshRenderer& r) {
    if (r.meshHandle && r.cachedShape == r.shape) return r.meshHandle;
    std::string key = r.shape.Key();
    auto it = meshByKey_.find(key);
    if (it != meshByKey_.end()) {
        r.meshHandle = it->second;
        r.cachedShape = r.shape;
        return r.meshHandle;
    }
    if (!MeshBuilder::IsKnownKind(r.shape.kind)) {
        Log::Error("MeshRenderer: unknown mesh \"" + r.shape.kind + "\" on " + r.gameObject().name);
        // The failure is stored under the key as well, so the error is logged once per shape and
        // not on each frame.
        meshByKey_[key] = -1;
        r.meshHandle = -1;
        r.cachedShape = r.shape;
        return -1;
    }
    MeshData data = MeshBuilder::Build(r.shape);
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, uv));
    glBindVertexArray(0);
    m.count = int(data.indices.size());
    meshes_.push_back(m);
    // Kept in step with meshes_, so one handle indexes both. The batches and the shadow pass read
    // these vertices to merge meshes on the CPU.
    cpuMeshes_.push_back(std::move(data));
    // Taken after the push, so the first mesh gets handle 1 and users subtract 1 to find it.
    int handle = int(meshes_.size());
    meshByKey_[key] = handle;
    r.meshHandle = handle;
    r.cachedShape = r.shape;
    return handle;
}

// Gives the GL texture name for a material or sprite. A registry id wins over a resource path;
// with neither, the result is 0 and the callers take that as no picture.
unsigned GlRenderer::TextureName(const std::string& path, int id) {
    if (id) return textures_.glName(id);
    if (path.empty()) return 0;
    return textures_.glName(textures_.FromResource(path));
}

// Redraws the shadow map from the light's view. Still casters are drawn in one call from a
// world-space buffer, rebuilt only when their signature changes; moving ones are drawn one by one
// with their own matrix. It leaves the window framebuffer and the map's viewport set, so the
// caller must restore its own target and viewport.
void GlRenderer::ShadowPass(const std::vector<MeshRenderer*>& still, uint64_t stillSignature,
                            const std::vector<MeshRenderer*>& moving, const glm::mat4& lightVP) {
    if (stillSignature != stillCasters_.signature) {
        stillCasters_.signature = stillSignature;
        casterVerts_.clear();
        batchIndices_.clear();
        for (MeshRenderer* r : still) {
            const MeshData& md = cpuMeshes_[size_t(r->meshHandle - 1)];
            const glm::mat4& model = r->transform().localToWorldMatrix();
            uint32_t base = uint32_t(casterVerts_.size());
            // Vertices are stored in world space, so the whole buffer is later drawn with lightVP
            // alone, without a matrix per object.
            for (const MeshVertex& v : md.vertices) casterVerts_.push_back(glm::vec3(model * glm::vec4(v.position, 1)));
            // Indices are shifted by the vertices already stored: if the first mesh has 24
            // vertices, index 0 of the second becomes 24.
            for (uint32_t i : md.indices) batchIndices_.push_back(base + i);
        }
        Upload(stillCasters_, casterVerts_.data(), casterVerts_.size() * sizeof(glm::vec3));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowMapSize, shadowMapSize);
    // Depth writes need the depth test on (the very first frame has it off).
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both sides of a triangle cast, so open shapes shade the ground too and the winding of
    // mirrored objects in the merged buffer does not matter.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light. Without it, rounding makes lit
    // surfaces shadow themselves in stripes.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadow_.id());
    if (stillCasters_.count > 0) {
        glUniformMatrix4fv(shadowMvp_, 1, GL_FALSE, glm::value_ptr(lightVP));
        glBindVertexArray(stillCasters_.vao);
        glDrawElements(GL_TRIANGLES, stillCasters_.count, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
    for (MeshRenderer* r : moving) {
        const GpuMesh& m = meshes_[size_t(r->meshHandle - 1)];
        // The buffer of a single mesh is in object space, so the model matrix has to be part of
        // the product.
        glm::mat4 mvp = lightVP * r->transform().localToWorldMatrix();
        glUniformMatrix4fv(shadowMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Replaces the contents of a batch with the given vertices and with whatever batchIndices_ holds,
// so callers fill that list first. The index buffer is not bound here: binding the vertex array
// brings it along.
void GlRenderer::Upload(Batch& b, const void* vertices, size_t vertexBytes) {
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBytes), vertices, GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batchIndices_.size() * sizeof(uint32_t)), batchIndices_.data(),
                 GL_DYNAMIC_DRAW);
    b.count = int(batchIndices_.size());
}

// Hashes what a merged vertex depends on: the object, its transform version, its mesh and its
// colour. A change in one of these gives a new key, which marks the object as moving and changes
// the signature of its batch. Anything new that is baked into batch vertices must be mixed in here
// as well.
uint64_t GlRenderer::BatchKey(MeshRenderer& r) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    auto bits = [](float f) {
        uint32_t b;
        // Hashes the exact bits of the float, so even the smallest change of colour counts.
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

// Tells whether the object changed recently. A new object counts as changed now, so it starts out
// moving. With a last change at frame 100, frames 100 to 129 answer true and frame 130 answers
// false. The delay keeps an object that stops and starts from rebuilding the large still batch
// each time.
bool GlRenderer::Moving(MeshRenderer& r, uint64_t key) {
    // Half a second at 60 frames a second without a change counts as still.
    constexpr uint64_t kSettleFrames = 30;
    auto [it, fresh] = motion_.try_emplace(&r);
    Motion& m = it->second;
    if (fresh || m.key != key) {
        m.key = key;
        m.changed = frameNumber_;
    }
    // Lets DrawFrame drop entries of objects that have not been asked about for a long time.
    m.seen = frameNumber_;
    return frameNumber_ - m.changed < kSettleFrames;
}

// Draws merged plain meshes in one call. Vertices are rebuilt only when the signature differs from
// the one the buffer was built with, so the signature must cover all that is baked in. An empty
// list leaves the buffer and its signature alone, so they still match if the same members come
// back.
void GlRenderer::DrawBatch(Batch& b, const std::vector<MeshRenderer*>& members, uint64_t signature) {
    if (members.empty()) return;
    if (signature != b.signature) {
        b.signature = signature;
        batchVerts_.clear();
        batchIndices_.clear();
        for (MeshRenderer* r : members) {
            const MeshData& md = cpuMeshes_[size_t(r->meshHandle - 1)];
            const glm::mat4& model = r->transform().localToWorldMatrix();
            // The inverse transpose keeps normals at right angles to the surface under uneven
            // scale, where the model matrix itself would tilt them.
            glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
            bool mirrored = glm::determinant(glm::mat3(model)) < 0;
            glm::vec4 col(r->material.color.r, r->material.color.g, r->material.color.b, 1.0f);
            uint32_t base = uint32_t(batchVerts_.size());
            for (const MeshVertex& v : md.vertices)
                batchVerts_.push_back({glm::vec3(model * glm::vec4(v.position, 1)), glm::normalize(nm * v.normal), v.uv, col});
            for (size_t i = 0; i < md.indices.size(); i += 3) {
                // World-space triangles of a mirrored object run the other way round.
                batchIndices_.push_back(base + md.indices[i]);
                // Swapping the second and third corner restores the winding, so one front-face
                // setting is right for the whole batch: 0, 1, 2 becomes 0, 2, 1.
                batchIndices_.push_back(base + md.indices[i + (mirrored ? 2 : 1)]);
                batchIndices_.push_back(base + md.indices[i + (mirrored ? 1 : 2)]);
            }
        }
        Upload(b, batchVerts_.data(), batchVerts_.size() * sizeof(StreamVertex));
    }
    if (!UseVariant(kLitBatch)) return;
    const SceneUniforms& u = su_[kLitBatch];
    glm::mat4 identity(1.0f);
    glm::mat3 identity3(1.0f);
    // Positions, normals and colours are already final in the vertices, so identity matrices,
    // white and no emission leave them unchanged.
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(identity3));
    glUniform4f(u.color, 1, 1, 1, 1);
    glUniform3f(u.emission, 0, 0, 0);
    // Front faces run clockwise. DrawMesh may have left the setting reversed after a mirrored
    // object, and the cached value spares the call when it has not.
    if (frontFace_ != GL_CW) {
        frontFace_ = GL_CW;
        glFrontFace(GL_CW);
    }
    glBindVertexArray(b.vao);
    glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += b.count / 3;
    stats_.meshes += int(members.size());
}

// Binds a scene program unless it is bound already. current_ is set after EnsureScene, which may
// itself bind a program and reset current_. False means the variant could not be built, and
// nothing may be drawn with it.
bool GlRenderer::UseVariant(int v) {
    if (v == current_) return true;
    if (!EnsureScene(v)) return false;
    current_ = v;
    glUseProgram(scene_[v].id());
    return true;
}

// Draws one mesh with its own matrix and material. The caller must have resolved meshHandle to a
// positive value through MeshFor and set blending, depth and culling, which are not touched here.
void GlRenderer::DrawMesh(MeshRenderer& r) {
    const GpuMesh& m = meshes_[size_t(r.meshHandle - 1)];
    const Material& mat = r.material;
    unsigned tex = TextureName(mat.texture, mat.textureId);
    // Unlit wins over textured, because the unlit program samples a texture in any case and gets
    // the white one when the material has no picture.
    if (!UseVariant(mat.unlit ? kUnlit : tex ? kLitTextured : kLit)) return;
    const SceneUniforms& u = su_[current_];
    const glm::mat4& model = r.transform().localToWorldMatrix();
    glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    // A mirrored object (negative scale) turns its triangles around on screen.
    unsigned front = glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW;
    if (front != frontFace_) {
        frontFace_ = front;
        glFrontFace(front);
    }
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(normal));
    // An opaque material is sent with alpha 1 whatever its colour says, so a stray alpha value has
    // no effect on it.
    glUniform4f(u.color, mat.color.r, mat.color.g, mat.color.b, mat.transparent ? mat.color.a : 1.0f);
    glUniform3f(u.emission, mat.emission.r, mat.emission.g, mat.emission.b);
    // The plain lit variant has no texture, so the binding is skipped for it; the other two must
    // not sample what an earlier draw left on unit 0.
    if (current_ != kLit) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTex_);
    }
    if (current_ != kUnlit) {
        // A mesh that takes no shadows uses the same program with strength 0. The last value per
        // program is remembered, so runs of like meshes upload nothing.
        float strength = r.receiveShadows ? frameShadowStrength_ : 0.0f;
        if (strength != variantShadow_[current_]) {
            variantShadow_[current_] = strength;
            glUniform1f(u.shadowStrength, strength);
        }
    }
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    ++stats_.meshes;
    stats_.triangles += m.count / 3;
}

// Turns lines, sprites and particles into triangles in stream_ and records a vertex range for each
// object. Lines go to their own list, sprites and particles to the blended list that DrawFrame
// sorts by distance. Positions are in world space and face the camera where needed, so the stream
// is built anew for each frame.
void GlRenderer::BuildStream(const Camera& cam, std::vector<StreamDraw>& lines, std::vector<StreamDraw>& blended) {
    stream_.clear();
    glm::vec3 eye = cam.transform().position();
    glm::vec3 camRight = cam.transform().right(), camUp = cam.transform().up();
    auto push = [&](glm::vec3 p, glm::vec2 uv, glm::vec4 c) { stream_.push_back({p, glm::vec3(0, 1, 0), uv, c}); };

    for (LineRenderer* l : RenderList<LineRenderer>::All()) {
        if (!Visible(l) || l->positions.size() < 2) continue;
        std::vector<glm::vec3> pts = l->WorldPoints();
        StreamDraw d;
        d.first = int(stream_.size());
        // Only a fully opaque line writes depth; a see-through one would hide what is drawn behind
        // it later.
        d.depthWrite = l->startColor.a >= 1.0f && l->endColor.a >= 1.0f;
        size_t n = pts.size();
        glm::vec3 prevSideL(0), prevSideR(0);
        for (size_t i = 0; i + 1 < n; ++i) {
            glm::vec3 a = pts[i], b = pts[i + 1];
            glm::vec3 seg = b - a;
            // Segments shorter than a millionth of a unit are left out, since normalizing them
            // would divide by nearly zero.
            if (glm::dot(seg, seg) < 1e-12f) continue;
            // Width and colour run by point index and not by length: with 5 points, the second
            // segment goes from 0.25 to 0.5 however long it is.
            float ta = float(i) / float(n - 1), tb = float(i + 1) / float(n - 1);
            glm::vec3 toCam = glm::normalize(eye - (a + b) * 0.5f);
            // The ribbon is widened across both the segment and the direction to the eye, so it
            // shows its full width to the camera.
            glm::vec3 side = glm::cross(glm::normalize(seg), toCam);
            // A segment pointing straight at the eye gives a cross product near zero, so the
            // camera's right stands in for it.
            if (glm::dot(side, side) < 1e-10f) side = camRight;
            side = glm::normalize(side);
            // Half the width at this end, because the ribbon extends by this much to either side.
            float wa = 0.5f * (l->startWidth + (l->endWidth - l->startWidth) * ta);
            float wb = 0.5f * (l->startWidth + (l->endWidth - l->startWidth) * tb);
            glm::vec4 ca = Lerp(l->startColor, l->endColor, ta).vec(), cb = Lerp(l->startColor, l->endColor, tb).vec();
            glm::vec3 a0 = a - side * wa, a1 = a + side * wa, b0 = b - side * wb, b1 = b + side * wb;
            push(a0, {0, 0}, ca);
            push(b0, {1, 0}, cb);
            push(b1, {1, 1}, cb);
            push(a0, {0, 0}, ca);
            push(b1, {1, 1}, cb);
            push(a1, {0, 1}, ca);
        }
        d.count = int(stream_.size()) - d.first;
        // A line whose points all coincide adds no vertices and gets no draw.
        if (d.count) lines.push_back(d);
    }

    for (SpriteRenderer* s : RenderList<SpriteRenderer>::All()) {
        if (!Visible(s)) continue;
        unsigned tex = TextureName(s->sprite, s->textureId);
        glm::vec3 c = s->transform().position();
        glm::vec3 right, up;
        if (s->billboard) {
            // A billboard takes its directions from the camera and only the scale from its own
            // transform, so its rotation has no effect.
            glm::vec3 sc = s->transform().lossyScale();
            right = camRight * sc.x;
            up = camUp * sc.y;
        } else {
            right = s->transform().TransformDirection({1, 0, 0}) * s->transform().lossyScale().x;
            up = s->transform().TransformDirection({0, 1, 0}) * s->transform().lossyScale().y;
        }
        // Half extents, as the corners are placed at plus and minus these vectors around the
        // centre.
        right *= s->size.x * 0.5f;
        up *= s->size.y * 0.5f;
        StreamDraw d;
        d.first = int(stream_.size());
        d.texture = tex;
        d.distance = glm::length(c - eye);
        glm::vec4 col = s->color.vec();
        // Image rows run top-down: the top edge samples v = 0.
        push(c - right - up, {0, 1}, col);
        push(c + right - up, {1, 1}, col);
        push(c + right + up, {1, 0}, col);
        push(c - right - up, {0, 1}, col);
        push(c + right + up, {1, 0}, col);
        push(c - right + up, {0, 0}, col);
        d.count = 6;
        blended.push_back(d);
    }

    std::vector<std::pair<float, const Particle*>> order;
    unsigned spot = textures_.glName(particleTex_);
    for (ParticleSystem* ps : RenderList<ParticleSystem>::All()) {
        if (!Visible(ps) || ps->particles().empty()) continue;
        // Particles of a system that is not in world space are stored relative to its transform
        // and must be moved through it before they are drawn.
        const glm::mat4* local = ps->worldSpace ? nullptr : &ps->transform().localToWorldMatrix();
        order.clear();
        for (const Particle& p : ps->particles()) {
            glm::vec3 w = local ? glm::vec3(*local * glm::vec4(p.position, 1)) : p.position;
            // The squared distance orders the same way as the distance and saves a square root per
            // particle.
            order.push_back({glm::dot(w - eye, w - eye), &p});
        }
        // Ordinary blending needs the farthest particle first. Additive blending gives the same
        // sum in any order, so its sort is skipped.
        if (!ps->additive)
            std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
        StreamDraw d;
        d.first = int(stream_.size());
        d.texture = spot;
        d.additive = ps->additive;
        // A whole system sorts by the position of its object, so its particles are not interleaved
        // with other sprites or systems.
        d.distance = glm::length(ps->transform().position() - eye);
        for (auto& [dist, p] : order) {
            glm::vec3 w = local ? glm::vec3(*local * glm::vec4(p->position, 1)) : p->position;
            float h = ps->SizeOf(*p) * 0.5f;
            glm::vec4 col = ps->ColorOf(*p).vec();
            glm::vec3 r = camRight * h, u = camUp * h;
            push(w - r - u, {0, 0}, col);
            push(w + r - u, {1, 0}, col);
            push(w + r + u, {1, 1}, col);
            push(w - r - u, {0, 0}, col);
            push(w + r + u, {1, 1}, col);
            push(w - r + u, {0, 1}, col);
        }
        d.count = int(stream_.size()) - d.first;
        stats_.particles += int(order.size());
        blended.push_back(d);
    }
}

// Draws one range of the stream. The caller has bound the stream's vertex array and the unlit
// program and switched blending on. The white texture leaves the vertex colour as it is when there
// is no picture. The depth mask is left as this draw set it, and DrawFrame restores it afterwards.
void GlRenderer::DrawStream(const StreamDraw& d) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.texture ? d.texture : whiteTex_);
    glBlendFunc(GL_SRC_ALPHA, d.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
    glDrawArrays(GL_TRIANGLES, d.first, d.count);
    ++stats_.drawCalls;
    stats_.triangles += d.count / 3;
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

// Draws the whole frame in a fixed order: shadow map, opaque meshes, sky, see-through geometry,
// overlays, resolve, UI. Without a camera only the clear and the UI remain. Nothing is drawn for a
// window without area, such as a minimized one.
void GlRenderer::DrawFrame(int width, int height) {
    if (!ready_ || width <= 0 || height <= 0) return;
    stats_ = RenderStats{};
    const RenderSettings& rs = RenderSettings::Active() ? *RenderSettings::Active() : defaults_;
    Camera* cam = Camera::main();

    EnsureTargets(width, height);
    // Read after EnsureTargets, which may have given up on multisampling and set samples_ to 0.
    const unsigned target = samples_ > 0 ? msaaFbo_ : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    // Clearing depth obeys the depth mask, and clearing obeys the scissor, so both are set before
    // the clear whatever ran last.
    glDepthMask(GL_TRUE);
    glClearColor(rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b, 1.0f);
    // With a camera the sky dome covers every pixel the scene leaves, so only depth is cleared.
    glClear(cam ? GL_DEPTH_BUFFER_BIT : (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));

    if (cam) {
        Light* light = Light::main();
        // A scene without a light still gets a sun: a fixed slanting direction, a warm white and
        // shadows at strength 0.75 over 40 units.
        glm::vec3 dir = light ? light->direction() : glm::normalize(glm::vec3(0.35f, -0.8f, 0.5f));
        glm::vec3 toLight = -dir;
        glm::vec3 lightColor = light ? Rgb(light->color) * light->intensity : glm::vec3(1.0f, 0.96f, 0.88f);
        bool shadows = shadowFbo_ && (!light || light->shadows);
        float shadowStrength = light ? std::clamp(light->shadowStrength, 0.0f, 1.0f) : 0.75f;
        float shadowDistance = light ? std::max(1.0f, light->shadowDistance) : 40.0f;

        // Gather what is visible: shadow casters wherever they are (a tree behind the camera
        // still shades the ground in front of it), drawn meshes only inside the view.
        glm::vec4 planes[6];
        {
            // Transposing makes m[i] the i-th row of the matrix. A point is inside when -w <= x <=
            // w and likewise for y and z, so the last row plus or minus another row gives each of
            // the six planes, with the inside on the positive side.
            glm::mat4 m = glm::transpose(cam->ViewProjection());
            planes[0] = m[3] + m[0];
            planes[1] = m[3] - m[0];
            planes[2] = m[3] + m[1];
            planes[3] = m[3] - m[1];
            planes[4] = m[3] + m[2];
            planes[5] = m[3] - m[2];
            // Dividing by the length of the normal makes the plane test yield a distance in world
            // units, which can be compared with a radius.
            for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
        }
        auto bounds = [](MeshRenderer* r) {
            // The largest axis scale keeps the sphere big enough under uneven scaling, and the
            // absolute value covers mirrored objects.
            glm::vec3 sc = glm::abs(r->transform().lossyScale());
            return BoundingRadius(r->shape) * std::max(sc.x, std::max(sc.y, sc.z));
        };
        auto inView = [&planes, &bounds](MeshRenderer* r) {
            glm::vec3 c = r->transform().position();
            float radius = bounds(r);
            for (const glm::vec4& p : planes)
                if (glm::dot(glm::vec3(p), c) + p.w < -radius) return false;
            return true;
        };
        // Plain meshes go out merged; textured, unlit, glowing or unshadowed ones one by one.
        auto plain = [](MeshRenderer* r) {
            const Material& m = r->material;
            // A batch is drawn with a single set of uniforms: white, no emission and the frame's
            // shadow strength. A mesh that needs another value for one of these cannot join it.
            return !m.transparent && !m.overlay && !m.unlit && m.texture.empty() && !m.textureId && r->receiveShadows &&
                   m.emission.r == 0 && m.emission.g == 0 && m.emission.b == 0;
        };
        ++frameNumber_;
        // The still batch holds every settled plain mesh, in view or not (the clipper drops the
        // rest), so the camera turning does not rebuild it; its signature does not depend on order.
        Lists& lists = lists_;  // kept from frame to frame: filled again without allocating
        lists.Clear();
        std::vector<Opaque>& opaque = lists.opaque;
        std::vector<MeshRenderer*>& transparent = lists.transparent;
        std::vector<MeshRenderer*>& overlay = lists.overlay;
        std::vector<MeshRenderer*>& casters = lists.casters;
        std::vector<MeshRenderer*>& still = lists.still;
        std::vector<MeshRenderer*>& stillCasters = lists.stillCasters;
        std::vector<MeshRenderer*>& movingCasters = lists.movingCasters;
        uint64_t stillSum = 0, stillXor = 0, casterSum = 0, casterXor = 0;
        for (MeshRenderer* r : RenderList<MeshRenderer>::All()) {
            // MeshFor has to run before BatchKey, which hashes the handle. Zero and -1 are
            // skipped, so the lists hold only handles that can index meshes_.
            if (!Visible(r) || MeshFor(*r) <= 0) continue;
            bool isPlain = plain(r);
            // Planes cast no shadow, and neither do see-through materials.
            bool caster = r->castShadows && !r->material.transparent && r->shape.kind != "plane";
            uint64_t key = 0;
            bool moves = false;
            // Motion is tracked for casters as well as plain meshes, as a textured mesh can still
            // sit in the merged caster buffer.
            if (isPlain || caster) {
                key = BatchKey(*r);
                moves = Moving(*r, key);
            }
            if (caster) {
                casters.push_back(r);
                if (moves) {
                    movingCasters.push_back(r);
                } else {
                    stillCasters.push_back(r);
                    casterSum += key * 0x9E3779B97F4A7C15ull;
                    casterXor ^= key;
                }
            }
            if (isPlain) {
                if (!moves) {
                    still.push_back(r);
                    // Sum and exclusive-or give the same result in any order, so a reshuffled
                    // render list does not rebuild the batch.
                    stillSum += key * 0x9E3779B97F4A7C15ull;
                    stillXor ^= key;
                    // Settled plain meshes skip the view test below; the batch holds them all.
                    continue;
                }
            }
            if (!inView(r)) continue;
            // Overlay is tested first, so a material that is both overlay and transparent is drawn
            // with the overlays.
            if (r->material.overlay) overlay.push_back(r);
            else if (r->material.transparent) transparent.push_back(r);
            else opaque.push_back({r, key, isPlain});
        }
        // The count is added to the order-free sums, so the number of members also takes part in
        // the signature.
        uint64_t stillSig = (stillSum ^ (stillXor * 1099511628211ull)) + still.size();
        uint64_t stillCasterSig = (casterSum ^ (casterXor * 1099511628211ull)) + stillCasters.size();
        // Every 600 frames, entries not asked about for more than 600 frames are removed.
        // Otherwise the map would keep growing with objects that are gone.
        if (frameNumber_ % 600 == 0)
            for (auto it = motion_.begin(); it != motion_.end();)
                it = frameNumber_ - it->second.seen > 600 ? motion_.erase(it) : std::next(it);

        // The sun's view: a box around the part of the scene in front of the camera.
        glm::vec3 eye = cam->transform().position();
        // The box's centre moves in steps of a quarter of its size (and the box is that much
        // larger), so a camera that moves or turns a little keeps the cached map: a flight or a
        // chase redraws it a few times instead of every frame.
        float radius = shadowDistance * 0.6f;
        const float cell = radius * 0.25f;
        glm::vec3 focus = eye + cam->transform().forward() * (shadowDistance * 0.4f);
        // Rounds the centre to the nearest grid point. With a shadow distance of 40 the radius is
        // 24 and the cell 6, so a focus at 16 moves to 18. The shift is at most 3 per axis, about
        // 5.2 over all three, which the 6 units added to the radius below cover.
        focus = glm::floor(focus / cell + 0.5f) * cell;
        radius += cell;
        // lookAt breaks down when the view direction runs along the up vector, so a light shining
        // almost straight down or up uses Z as its up.
        glm::vec3 upHint = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        glm::mat4 lightView = glm::lookAt(focus - dir * radius * 2.0f, focus, upHint);
        // Snap to whole texels so shadows do not crawl when the camera moves.
        float texel = 2.0f * radius / float(shadowMapSize);
        glm::vec4 origin = lightView * glm::vec4(0, 0, 0, 1);
        // The world origin, seen from the light, is moved to the nearest whole texel. With a texel
        // of 0.5, an origin at 3.2 goes to 3.0, a snap of -0.2, so the texel grid stays fixed to
        // the world.
        glm::vec2 snap(std::round(origin.x / texel) * texel - origin.x, std::round(origin.y / texel) * texel - origin.y);
        lightView = glm::translate(glm::mat4(1.0f), glm::vec3(snap, 0)) * lightView;
        // The light sits two radii behind the focus, so the far plane at four radii reaches as far
        // beyond it and casters in front of the box count too.
        const float lightNear = 0.05f, lightFar = radius * 4.0f;
        glm::mat4 lightVP = glm::ortho(-radius, radius, -radius, radius, lightNear, lightFar) * lightView;
        // Casters wholly outside the sun's box would be clipped away in the map: leave them out of
        // its drawing and of its signature (one moving out there does not redraw it).
        // (Those that stand still are drawn from one buffer that holds them all: the clipper drops
        // the ones outside.)
        auto outsideBox = [&](MeshRenderer* r) {
            glm::vec3 v = glm::vec3(lightView * glm::vec4(r->transform().position(), 1));
            float b = bounds(r);
            // The light looks down its own -Z, so -v.z is the depth in front of it. The caster's
            // radius widens each limit, so one that only partly reaches into the box is kept.
            return std::abs(v.x) > radius + b || std::abs(v.y) > radius + b || -v.z < lightNear - b ||
                   -v.z > lightFar + b;
        };
        casters.erase(std::remove_if(casters.begin(), casters.end(), outsideBox), casters.end());
        movingCasters.erase(std::remove_if(movingCasters.begin(), movingCasters.end(), outsideBox), movingCasters.end());
        if (shadows && !casters.empty()) {
            // The map is redrawn only when something it shows may have changed: a caster moved,
            // appeared or went, the light turned, or the camera moved the shadow box.
            uint64_t sig = 1469598103934665603ull;
            auto mix = [&sig](uint64_t v) { sig = (sig ^ v) * 1099511628211ull; };
            for (MeshRenderer* r : casters) {
                mix(reinterpret_cast<uintptr_t>(r));
                mix(r->transform().version());
                mix(uint64_t(r->meshHandle));
            }
            // The matrix covers the light's direction and the place and size of the box in one go.
            const float* lv = glm::value_ptr(lightVP);
            for (int i = 0; i < 16; ++i) {
                uint32_t bits;
                std::memcpy(&bits, &lv[i], 4);
                mix(bits);
            }
            if (sig != shadowSignature_) {
                ShadowPass(stillCasters, stillCasterSig, movingCasters, lightVP);
                shadowSignature_ = sig;
                // ShadowPass left the window framebuffer and the map's viewport bound, so the
                // scene's own are put back.
                glBindFramebuffer(GL_FRAMEBUFFER, target);
                glViewport(0, 0, width, height);
            }
        } else {
            shadows = false;
            // Forgetting the signature makes the map be redrawn when shadows come back.
            shadowSignature_ = 0;
        }

        // Near objects first so the depth test rejects what they hide before it is shaded; ground
        // planes after everything else, the higher first (a path over the grass hides the grass).
        std::vector<std::pair<float, Opaque>>& order = lists.order;
        order.reserve(opaque.size());
        for (const Opaque& o : opaque) {
            glm::vec3 p = o.r->transform().position();
            // Planes get a key far beyond usual squared distances, which puts them after the other
            // meshes.
            float key = o.r->shape.kind == "plane" ? 1e9f - p.y : glm::dot(p - eye, p - eye);
            order.push_back({key, o});
        }
        std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < order.size(); ++i) opaque[i] = order[i].second;

        glm::mat4 viewProj = cam->ViewProjection();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        glm::vec3 amb = Rgb(rs.ambient);
        glm::vec3 ambGround = amb * 0.6f;
        // Fog as start and 1 / length; without fog the start is out of reach.
        glm::vec2 fogRange = rs.fog ? glm::vec2(rs.fogStart, 1.0f / std::max(0.001f, rs.fogEnd - rs.fogStart))
                                    : glm::vec2(1e30f, 0.0f);
        // Must be set before ApplyFrameUniforms reads it. Strength 0 switches shadows off in the
        // programs, so an outdated map has no effect.
        frameShadowStrength_ = shadows ? shadowStrength : 0.0f;
        frame_.viewProj = viewProj;
        // The scene programs read the map straight from sun space: the box is orthographic (w is
        // 1), and the step from -1..1 to the map's 0..1 is folded in here instead of per pixel.
        frame_.lightVP = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)) *
                         lightVP;
        frame_.toLight = toLight;
        frame_.lightColor = lightColor;
        frame_.ambient = amb;
        frame_.ambientGround = ambGround;
        frame_.eye = eye;
        frame_.fogColor = glm::vec3(rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
        frame_.fogRange = fogRange;
        for (int v = 0; v < kVariants; ++v)
            if (scene_[v].built()) ApplyFrameUniforms(v);
        frontFace_ = 0;  // unknown: set by the first mesh
        current_ = kVariants;  // whichever program was used last: the first draw picks its own
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glActiveTexture(GL_TEXTURE0);
        // Attribute 3 is disabled in the vertex arrays of single meshes, so the shader reads this
        // constant white instead.
        glVertexAttrib4f(3, 1, 1, 1, 1);  // meshes carry no vertex colour

        std::vector<MeshRenderer*>& moving = lists.moving;
        uint64_t movingSig = 1469598103934665603ull;
        for (const Opaque& o : opaque) {
            if (o.plain) {
                moving.push_back(o.r);
                // This hash depends on order, unlike the still one: a new drawing order from
                // nearest to farthest rebuilds the moving batch.
                movingSig = (movingSig ^ o.key) * 1099511628211ull;
            } else {
                DrawMesh(*o.r);
            }
        }
        DrawBatch(moving_, moving, movingSig);
        // The order matters only when DrawBatch is about to rebuild the buffer, so the sort is
        // left out while the signature holds.
        if (stillSig != still_.signature) {
            // Built nearest first from where the camera is now, ground planes last, as above.
            std::vector<std::pair<float, MeshRenderer*>> byDistance;
            byDistance.reserve(still.size());
            for (MeshRenderer* r : still) {
                glm::vec3 p = r->transform().position();
                byDistance.push_back({r->shape.kind == "plane" ? 1e9f - p.y : glm::dot(p - eye, p - eye), r});
            }
            std::stable_sort(byDistance.begin(), byDistance.end(), [](auto& a, auto& b) { return a.first < b.first; });
            for (size_t i = 0; i < still.size(); ++i) still[i] = byDistance[i].second;
        }
        DrawBatch(still_, still, stillSig);

        // Sky where nothing was drawn: at the far plane, depth test only.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glUseProgram(sky_.id());
        // The sky program was bound without UseVariant, so the cached variant is no longer true.
        current_ = kVariants;
        // Cutting the view matrix down to 3 x 3 drops the camera's position and keeps the dome
        // centred on the eye.
        glm::mat4 rotVp = cam->ProjectionMatrix() * glm::mat4(glm::mat3(cam->ViewMatrix()));
        glUniformMatrix4fv(skyRotVp_, 1, GL_FALSE, glm::value_ptr(rotVp));
        glUniform3f(skyTop_, rs.skyTop.r, rs.skyTop.g, rs.skyTop.b);
        glUniform3f(skyHorizon_, rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b);
        glUniform3f(skyGround_, rs.skyGround.r, rs.skyGround.g, rs.skyGround.b);
        glUniform3fv(skyToLight_, 1, glm::value_ptr(toLight));
        glUniform3fv(skySun_, 1, glm::value_ptr(lightColor));
        glBindVertexArray(skyDome_.vao);
        glDrawElements(GL_TRIANGLES, skyDome_.count, GL_UNSIGNED_INT, nullptr);
        stats_.triangles += skyDome_.count / 3;
        ++stats_.drawCalls;
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);

        // Lines, see-through meshes, sprites and particles.
        std::vector<StreamDraw> lines, blended;
        BuildStream(*cam, lines, blended);
        glEnable(GL_BLEND);
        if (!transparent.empty()) {
            // Farthest first, as blending needs what lies behind to be there already. Meshes are
            // sorted by the position of their object, not per triangle.
            std::sort(transparent.begin(), transparent.end(), [&](MeshRenderer* a, MeshRenderer* b) {
                return glm::length(a->transform().position() - eye) > glm::length(b->transform().position() - eye);
            });
            glEnable(GL_CULL_FACE);
            // See-through meshes are tested against depth but do not write it, so they cannot hide
            // the sprites and particles drawn after them.
            glDepthMask(GL_FALSE);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            for (MeshRenderer* r : transparent) DrawMesh(*r);
            glDisable(GL_CULL_FACE);
        }
        if (!stream_.empty() && UseVariant(kUnlit)) {
            glBindVertexArray(streamVao_[ring_]);
            glBindBuffer(GL_ARRAY_BUFFER, streamVbo_[ring_]);
            // Passing null first gives the buffer fresh storage, so the driver need not wait for
            // draws that still use the old contents.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stream_.size() * sizeof(StreamVertex)), nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(stream_.size() * sizeof(StreamVertex)), stream_.data());
            const SceneUniforms& u = su_[kUnlit];
            glm::mat4 identity(1.0f);
            glm::mat3 identity3(1.0f);
            // Stream vertices are in world space with their colour baked in, so the uniforms a
            // mesh may have left are reset to neutral values.
            glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(identity));
            glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(identity3));
            glUniform4f(u.color, 1, 1, 1, 1);
            glUniform3f(u.emission, 0, 0, 0);
            // Lines come first because opaque ones write depth, which then hides the sprites and
            // particles behind them.
            for (const StreamDraw& d : lines) DrawStream(d);
            std::stable_sort(blended.begin(), blended.end(),
                             [](const StreamDraw& a, const StreamDraw& b) { return a.distance > b.distance; });
            for (const StreamDraw& d : blended) DrawStream(d);
        }
        if (!overlay.empty()) {
            // Without the depth test, overlays show through everything drawn before them. They
            // keep the order of the render list.
            glDisable(GL_DEPTH_TEST);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            for (MeshRenderer* r : overlay) DrawMesh(*r);
            glEnable(GL_DEPTH_TEST);
        }
        glDepthMask(GL_TRUE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    if (target) {
        // Resolve the multisampled scene into the window, then draw the UI there.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Resolving a multisampled buffer needs source and target rectangles of the same size.
        // Only colour is copied, as the UI uses no depth.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    DrawUi(width, height);
    // Advanced once per frame and after DrawUi, since the stream and the UI share the slot number.
    ring_ = (ring_ + 1) % kRing;
    glBindVertexArray(0);
    glUseProgram(0);
    current_ = kVariants;
}

// Turns the frame's quad list into vertices and draws it in list order with as few calls as that
// order allows. Quads with nothing to show are dropped first, so positions in uiDrawn_ and in the
// vertex buffer match: drawn quad k owns vertices 4k to 4k + 3.
void GlRenderer::DrawUi(int width, int height) {
    const std::vector<UiQuad>& quads = DrawList2D::Frame().quads;
    if (quads.empty()) return;
    stats_.uiQuads = int(quads.size());
    uiVerts_.clear();
    uiVerts_.reserve(quads.size() * 4 * kUiFloats);
    uiDrawn_.clear();
    for (const UiQuad& q : quads) {
        // The part of the rect shown, in its own 0..1 coordinates: a straight fill is a smaller
        // rect (cut here rather than per pixel), a radial one is cut in the shader.
        glm::vec2 lo(0), hi(1);
        float amount = std::clamp(q.fillAmount, 0.0f, 1.0f);
        if (q.fill == FillMethod::Horizontal) {
            // Origin 1 fills from the far edge: an amount of 0.25 shows 0.75..1, while origin 0
            // shows 0..0.25.
            if (q.fillOrigin == 1) lo.x = 1 - amount;
            else hi.x = amount;
        } else if (q.fill == FillMethod::Vertical) {
            if (q.fillOrigin == 1) lo.y = 1 - amount;
            else hi.y = amount;
        }
        if (hi.x <= lo.x || hi.y <= lo.y) continue;
        const glm::vec2 local[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
        // The two edges from the bottom-left corner span the rect, so a point inside is found by
        // adding shares of both, also when the rect is rotated.
        glm::vec2 ex = q.p[1] - q.p[0], ey = q.p[3] - q.p[0];
        // u0,v0 is the top-left of the picture region, u1,v1 its bottom-right (v = 0: first row).
        auto uvAt = [&q](glm::vec2 l) { return glm::vec2(q.uv.x + (q.uv.z - q.uv.x) * l.x, q.uv.w + (q.uv.y - q.uv.w) * l.y); };
        // The flag travels with each vertex, so a flat quad can share a run with a textured one.
        // An id without a GL texture is drawn as plain colour.
        bool textured = q.texture != 0 && textures_.glName(q.texture) != 0;
        for (int i = 0; i < 4; ++i) {
            glm::vec2 pos = q.p[0] + ex * local[i].x + ey * local[i].y;
            glm::vec2 uv = uvAt(local[i]);
            const float v[kUiFloats] = {pos.x, pos.y, local[i].x, local[i].y, uv.x, uv.y,
                                        q.color.r, q.color.g, q.color.b, q.color.a, q.size.x, q.size.y, q.radius,
                                        float(int(q.fill)), std::clamp(q.fillAmount, 0.0f, 1.0f), float(q.fillOrigin),
                                        q.fillClockwise ? 1.0f : 0.0f, textured ? 1.0f : 0.0f, q.coverage ? 1.0f : 0.0f};
            uiVerts_.insert(uiVerts_.end(), v, v + kUiFloats);
        }
        uiDrawn_.push_back(&q);
    }
    if (uiDrawn_.empty()) return;
    glBindVertexArray(uiVao_[ring_]);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_[ring_]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVerts_.size() * sizeof(float)), uiVerts_.data(), GL_STREAM_DRAW);
    if (uiDrawn_.size() > uiIndexCapacity_) {
        // Doubling keeps a slowly growing UI from rebuilding the indices on each frame. The buffer
        // is shared, so the other ring slots see the larger one too.
        uiIndexCapacity_ = uiDrawn_.size() * 2;
        std::vector<uint32_t> idx;
        idx.reserve(uiIndexCapacity_ * 6);
        for (uint32_t i = 0; i < uiIndexCapacity_; ++i) {
            uint32_t b = i * 4;
            idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha is blended with its own factors, so drawing a half-transparent quad over an opaque
    // pixel keeps alpha at 1: 0.5 + 1 * 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Stored before the runs are drawn, because EnsureUi reads the size for a program it builds on
    // the way.
    uiWidth_ = width;
    uiHeight_ = height;
    for (int i = 0; i < 4; ++i) {
        if (!ui_[i].built()) continue;
        glUseProgram(ui_[i].id());
        glUniform2f(uiScreen_[i], float(width), float(height));
    }
    int program = -1;
    glActiveTexture(GL_TEXTURE0);
    // Consecutive quads with the same texture (or none), fill kind and clip go out in one draw.
    const std::vector<const UiQuad*>& drawn = uiDrawn_;
    size_t start = 0;
    while (start < drawn.size()) {
        // A run breaks on a clip change, on a second picture or where radial fills start or
        // stop; flat quads ride along in a textured run (the shader lets them through).
        const UiQuad& first = *drawn[start];
        unsigned tex = first.texture ? textures_.glName(first.texture) : 0;
        bool radial = first.fill == FillMethod::Radial360;
        size_t end = start + 1;
        while (end < drawn.size()) {
            const UiQuad& q = *drawn[end];
            unsigned t = q.texture ? textures_.glName(q.texture) : 0;
            bool sameClip = q.clipped == first.clipped && (!q.clipped || q.clipRect == first.clipRect);
            // Radial fills keep to runs of their own: the angle costs every pixel of a run.
            if (!sameClip || (t && tex && t != tex) || (q.fill == FillMethod::Radial360) != radial) break;
            // A run that began with flat quads takes on the first texture it meets; from then on
            // only that texture or none may join.
            if (t) tex = t;
            ++end;
        }
        int want = (tex ? 1 : 0) + (radial ? 2 : 0);
        if (want != program) {
            if (!EnsureUi(want)) {
                // When the program cannot be built, its run is skipped and the rest of the UI is
                // still drawn.
                start = end;
                continue;
            }
            program = want;
            glUseProgram(ui_[program].id());
        }
        if (first.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(int(std::floor(first.clipRect.x)), int(std::floor(first.clipRect.y)),
                      std::max(0, int(std::ceil(first.clipRect.z))), std::max(0, int(std::ceil(first.clipRect.w))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, tex);
        // Six indices per quad, with the offset in bytes: a run of quads 3 to 5 draws 18 indices
        // from byte 3 * 6 * 4 = 72.
        glDrawElements(GL_TRIANGLES, GLsizei((end - start) * 6), GL_UNSIGNED_INT, (void*)(start * 6 * sizeof(uint32_t)));
        ++stats_.drawCalls;
        start = end;
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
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
