// The 3D scene of a frame: what is drawn gathered, the shadow map brought up to date, then the
// opaque meshes, the sky behind them and the blended draws over them.
#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"

namespace engine {
namespace {

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Plain meshes go out merged; textured, unlit, glowing or unshadowed ones one by one.
bool Plain(const MeshRenderer& r) {
    const Material& m = r.material;
    return !m.transparent && !m.overlay && !m.unlit && m.texture.empty() && !m.textureId && r.receiveShadows &&
           m.emission.r == 0 && m.emission.g == 0 && m.emission.b == 0;
}

// Near objects first so the depth test rejects what they hide before it is shaded; ground planes
// after everything else, the higher first (a path over the grass hides the grass).
float DrawOrderKey(const MeshRenderer& r, const glm::vec3& eye) {
    glm::vec3 p = r.transform().position();
    return r.shape.kind == "plane" ? 1e9f - p.y : glm::dot(p - eye, p - eye);
}

}  // namespace

GlRenderer::Sun GlRenderer::SunOf(const Light* light) {
    Sun s;
    s.dir = light ? light->direction() : glm::normalize(glm::vec3(0.35f, -0.8f, 0.5f));
    s.toLight = -s.dir;
    s.color = light ? Rgb(light->color) * light->intensity : glm::vec3(1.0f, 0.96f, 0.88f);
    s.shadows = !light || light->shadows;
    s.shadowStrength = light ? std::clamp(light->shadowStrength, 0.0f, 1.0f) : 0.75f;
    s.shadowDistance = light ? std::max(1.0f, light->shadowDistance) : 40.0f;
    return s;
}

void GlRenderer::GatherMeshes(const Camera& cam) {
    // Shadow casters wherever they are (a tree behind the camera still shades the ground in front
    // of it), drawn meshes only inside the view.
    const ViewFrustum view(cam.ViewProjection());
    batches_.NextFrame();
    // The still batch holds every settled plain mesh, in view or not (its chunks out of view are
    // not drawn), so the camera turning does not rebuild it; its signature does not depend on order.
    Lists& l = lists_;
    l.Clear();
    const bool zoomed = cam.zoom > 1.0f;
    viewModelSqueeze_ = cam.ViewModelSqueeze();
    uint64_t stillSum = 0, stillXor = 0, casterSum = 0, casterXor = 0;
    for (MeshRenderer* r : RenderList<MeshRenderer>::All()) {
        if (!Drawn(r) || meshes_.HandleFor(*r) <= 0) continue;
        bool isPlain = Plain(*r);
        bool caster = r->castShadows && !r->material.transparent && r->shape.kind != "plane";
        uint64_t key = 0;
        bool moves = false;
        if (isPlain || caster) {
            key = MeshBatches::Key(*r);
            moves = batches_.Moving(*r, key);
        }
        if (caster) {
            l.casters.push_back(r);
            if (moves) {
                l.movingCasters.push_back(r);
            } else {
                l.stillCasters.push_back(r);
                casterSum += key * 0x9E3779B97F4A7C15ull;
                casterXor ^= key;
            }
        }
        // While the camera zooms the view model keeps out of the batches: it is drawn squeezed.
        if (zoomed && r->viewModel && !r->material.overlay && !r->material.transparent) {
            // Squeezed, it shows where the unzoomed view would show it (as the chase leaves the
            // bow behind, it is left out); the squeeze only draws points in, so the radius holds.
            const glm::vec3 at = glm::vec3(viewModelSqueeze_ * glm::vec4(r->transform().position(), 1.0f));
            if (view.HoldsSphere(at, WorldBoundingRadius(*r))) l.viewModel.push_back(r);
            continue;
        }
        if (isPlain && !moves) {
            l.still.push_back(r);
            stillSum += key * 0x9E3779B97F4A7C15ull;
            stillXor ^= key;
            continue;
        }
        if (!view.HoldsSphere(r->transform().position(), WorldBoundingRadius(*r))) continue;
        if (r->material.overlay) l.overlay.push_back(r);
        else if (r->material.transparent) l.transparent.push_back(r);
        else l.opaque.push_back({r, key, isPlain});
    }
    l.stillSignature = (stillSum ^ (stillXor * 1099511628211ull)) + l.still.size();
    l.stillCasterSignature = (casterSum ^ (casterXor * 1099511628211ull)) + l.stillCasters.size();
    batches_.ForgetUnseen();
}

bool GlRenderer::DrawShadowMap(const Camera& cam, const Sun& sun, int width, int height) {
    Lists& l = lists_;
    shadow_.Fit(cam, sun.dir, sun.shadowDistance);
    shadow_.DropOutside(l.casters);
    shadow_.DropOutside(l.movingCasters);
    if (!shadow_.available() || !sun.shadows || l.casters.empty() || !shadow_.EnsureProgram()) {
        shadow_.Forget();
        return false;
    }
    shadow_.reuseStill = shadowReuse_;
    const bool drew = shadow_.Draw(l.casters, l.stillCasters, l.stillCasterSignature, l.movingCasters, meshes_, stats_);
    stats_.shadowStillDraws = shadow_.stillDraws();
    if (drew) {
        glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget());
        glViewport(0, 0, width, height);
    }
    return true;
}

void GlRenderer::SetFrameUniforms(const Camera& cam, const RenderSettings& rs, const Sun& sun, bool shadows) {
    ScenePrograms::Frame f;
    f.viewProj = cam.ViewProjection();
    // The scene programs read the map straight from sun space: the box is orthographic (w is 1),
    // and the step from -1..1 to the map's 0..1 is folded in here instead of per pixel.
    f.lightVP = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)) *
                shadow_.lightVP();
    f.toLight = sun.toLight;
    f.lightColor = sun.color;
    f.ambient = Rgb(rs.ambient);
    f.ambientGround = f.ambient * 0.6f;
    f.eye = cam.transform().position();
    f.fogColor = glm::vec3(rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    // Fog as start and 1 / length; without fog the start is out of reach.
    f.fogRange = rs.fog ? glm::vec2(rs.fogStart, 1.0f / std::max(0.001f, rs.fogEnd - rs.fogStart))
                        : glm::vec2(1e30f, 0.0f);
    f.shadowStrength = shadows ? sun.shadowStrength : 0.0f;
    programs_.BeginFrame(f);
}

void GlRenderer::DrawOpaque(const Camera& cam) {
    const glm::vec3 eye = cam.transform().position();
    Lists& l = lists_;
    l.order.reserve(l.opaque.size());
    for (const Opaque& o : l.opaque) l.order.push_back({DrawOrderKey(*o.r, eye), o});
    std::stable_sort(l.order.begin(), l.order.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < l.order.size(); ++i) l.opaque[i] = l.order[i].second;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_.texture());
    glActiveTexture(GL_TEXTURE0);
    glVertexAttrib4f(3, 1, 1, 1, 1);  // meshes carry no vertex colour

    uint64_t movingSig = 1469598103934665603ull;
    for (const Opaque& o : l.opaque) {
        if (o.plain) {
            l.moving.push_back(o.r);
            movingSig = (movingSig ^ o.key) * 1099511628211ull;
        } else {
            DrawMesh(*o.r);
        }
    }
    batches_.DrawMoving(l.moving, movingSig, meshes_, programs_, stats_);
    if (l.stillSignature != batches_.stillSignature()) {
        // Built nearest first from where the camera is now, ground planes last, as above.
        l.byDistance.clear();
        l.byDistance.reserve(l.still.size());
        for (MeshRenderer* r : l.still) l.byDistance.push_back({DrawOrderKey(*r, eye), r});
        std::stable_sort(l.byDistance.begin(), l.byDistance.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < l.still.size(); ++i) l.still[i] = l.byDistance[i].second;
    }
    batches_.DrawStill(l.still, l.stillSignature, meshes_, ViewFrustum(cam.ViewProjection()), eye, programs_, stats_);
    stats_.stillBuilds = batches_.stillBuilds();
    for (MeshRenderer* r : l.viewModel) DrawMesh(*r, &viewModelSqueeze_);
}

void GlRenderer::DrawSky(const Camera& cam, const RenderSettings& rs, const Sun& sun) {
    // Where nothing was drawn: at the far plane, depth test only.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    programs_.Forget();
    if (!EnsureSky()) return;
    glUseProgram(sky_.id());
    glm::mat4 rotVp = cam.ProjectionMatrix() * glm::mat4(glm::mat3(cam.ViewMatrix()));
    glUniformMatrix4fv(skyRotVp_, 1, GL_FALSE, glm::value_ptr(rotVp));
    glUniform3f(skyTop_, rs.skyTop.r, rs.skyTop.g, rs.skyTop.b);
    glUniform3f(skyHorizon_, rs.skyHorizon.r, rs.skyHorizon.g, rs.skyHorizon.b);
    glUniform3f(skyGround_, rs.skyGround.r, rs.skyGround.g, rs.skyGround.b);
    glUniform3fv(skyToLight_, 1, glm::value_ptr(sun.toLight));
    glUniform3fv(skySun_, 1, glm::value_ptr(sun.color));
    glBindVertexArray(skyDome_.vao);
    glDrawElements(GL_TRIANGLES, skyDome_.count, GL_UNSIGNED_INT, nullptr);
    stats_.triangles += skyDome_.count / 3;
    ++stats_.drawCalls;
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

void GlRenderer::DrawBlended(const Camera& cam) {
    // Lines, see-through meshes, sprites and particles, then meshes drawn over everything.
    Lists& l = lists_;
    const glm::vec3 eye = cam.transform().position();
    stream_.Build(cam, textures_, textures_.glName(particleTex_), stats_);
    glEnable(GL_BLEND);
    if (!l.transparent.empty()) {
        std::sort(l.transparent.begin(), l.transparent.end(), [&](MeshRenderer* a, MeshRenderer* b) {
            return glm::length(a->transform().position() - eye) > glm::length(b->transform().position() - eye);
        });
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (MeshRenderer* r : l.transparent) DrawMesh(*r);
        glDisable(GL_CULL_FACE);
    }
    stream_.Draw(ring_, programs_, whiteTex_, stats_);
    if (!l.overlay.empty()) {
        // Over everything, unfogged: an aim marker shows in its own colours at any distance.
        glDisable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        programs_.SetFog(false);
        for (MeshRenderer* r : l.overlay) DrawMesh(*r);
        programs_.SetFog(true);
        glEnable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::DrawMesh(MeshRenderer& r, const glm::mat4* squeeze) {
    const GpuMesh& m = meshes_.gpu(r.meshHandle);
    const Material& mat = r.material;
    unsigned tex = textures_.NameOf(mat.texture, mat.textureId);
    if (!programs_.Use(mat.unlit ? ScenePrograms::kUnlit : tex ? ScenePrograms::kLitTextured : ScenePrograms::kLit))
        return;
    const ScenePrograms::Uniforms& u = programs_.uniforms();
    const glm::mat4& model = r.transform().localToWorldMatrix();
    glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    // A mirrored object (negative scale) turns its triangles around on screen.
    programs_.SetFrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW);
    // Squeezed, it is lit as it stands (the normals are those of its own pose).
    const glm::mat4 placed = squeeze ? *squeeze * model : model;
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(placed));
    glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4f(u.color, mat.color.r, mat.color.g, mat.color.b, mat.transparent ? mat.color.a : 1.0f);
    glUniform3f(u.emission, mat.emission.r, mat.emission.g, mat.emission.b);
    if (programs_.current() != ScenePrograms::kLit) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTex_);
    }
    if (programs_.current() != ScenePrograms::kUnlit)
        programs_.SetShadowStrength(r.receiveShadows ? programs_.frame().shadowStrength : 0.0f);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    ++stats_.meshes;
    stats_.triangles += m.count / 3;
}

}  // namespace engine
