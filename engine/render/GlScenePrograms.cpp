/*
 * Keeps four builds of one shader pair supplied with the same frame values. Ensure builds a
 * variant on demand and fills it from the stored frame; BeginFrame stores a new frame and refills
 * the variants already built. Building, BeginFrame and SetFog bind programs themselves, so they
 * leave current_ at kVariants, one past the arrays. Use must therefore succeed before
 * SetShadowStrength or SetWorldSpaceDraw, which index by current_.
 */
#include "engine/render/GlScenePrograms.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GlShaders.h"

namespace engine {

void ScenePrograms::Define() {
    // Indexed by Variant, so the order here must follow the enum.
    static const char* defines[kVariants] = {"#define LIT\n", "#define LIT\n#define TEXTURED\n", "#define TEXTURED\n",
                                             "#define LIT\n#define VERTEX_COLOR\n"};
    static const char* names[kVariants] = {"scene (lit)", "scene (lit, textured)", "scene (unlit)", "scene (lit batch)"};
    for (int v = 0; v < kVariants; ++v) programs_[v].Define(names[v], shaders::kSceneVs, shaders::kSceneFs, defines[v]);
}

bool ScenePrograms::Ensure(int v) {
    GlProgram& p = programs_[v];
    if (p.built()) return true;
    if (!p.Ensure()) return false;
    Uniforms& u = u_[v];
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
    // Unit 0 holds the picture and unit 1 the shadow map, as the scene pass binds them; a program
    // keeps its sampler values, so once is enough.
    glUniform1i(u.tex, 0);
    glUniform1i(u.shadow, 1);
    // A variant first used in mid-frame was skipped by BeginFrame and would otherwise draw with
    // zero matrices.
    ApplyFrame(v);
    current_ = kVariants;  // another program may have been in use
    return true;
}

bool ScenePrograms::Use(int v) {
    if (v == current_) return true;
    // On failure the old program stays current, so the caller has to skip its draw.
    if (!Ensure(v)) return false;
    current_ = v;
    glUseProgram(programs_[v].id());
    return true;
}

void ScenePrograms::BeginFrame(const Frame& f) {
    frame_ = f;
    fog_ = true;
    for (int v = 0; v < kVariants; ++v)
        if (programs_[v].built()) ApplyFrame(v);
    // No winding equals 0, so the next SetFrontFace reaches GL whatever was set in between.
    frontFace_ = 0;
    current_ = kVariants;  // whichever program was used last: the first draw picks its own
}

void ScenePrograms::ApplyFrame(int v) {
    const Uniforms& u = u_[v];
    glUseProgram(programs_[v].id());
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(frame_.viewProj));
    glUniformMatrix4fv(u.lightVP, 1, GL_FALSE, glm::value_ptr(frame_.lightVP));
    glUniform3fv(u.toLight, 1, glm::value_ptr(frame_.toLight));
    glUniform3fv(u.lightColor, 1, glm::value_ptr(frame_.lightColor));
    glUniform3fv(u.ambientSky, 1, glm::value_ptr(frame_.ambient));
    glUniform3fv(u.ambientGround, 1, glm::value_ptr(frame_.ambientGround));
    glUniform3fv(u.eye, 1, glm::value_ptr(frame_.eye));
    glUniform3fv(u.fogColor, 1, glm::value_ptr(frame_.fogColor));
    glUniform2fv(u.fogRange, 1, glm::value_ptr(FogRange()));
    glUniform1f(u.shadowStrength, frame_.shadowStrength);
    // Must mirror the uniform: at 0.75, a mesh without shadows sets 0 and the next receiver has to
    // see the difference to restore 0.75.
    shadowSet_[v] = frame_.shadowStrength;
}

// A scale of 0 makes the shader's (distance - start) * scale come to 0, hence no fog.
glm::vec2 ScenePrograms::FogRange() const { return fog_ ? frame_.fogRange : glm::vec2(1e30f, 0.0f); }

void ScenePrograms::SetFog(bool on) {
    if (on == fog_) return;
    fog_ = on;
    const glm::vec2 range = FogRange();
    for (int v = 0; v < kVariants; ++v) {
        // Variants built later read fog_ through ApplyFrame.
        if (!programs_[v].built()) continue;
        glUseProgram(programs_[v].id());
        glUniform2fv(u_[v].fogRange, 1, glm::value_ptr(range));
    }
    current_ = kVariants;  // the last one set is bound now
}

void ScenePrograms::SetShadowStrength(float strength) {
    if (strength == shadowSet_[current_]) return;
    shadowSet_[current_] = strength;
    glUniform1f(u_[current_].shadowStrength, strength);
}

void ScenePrograms::SetFrontFace(unsigned front) {
    if (front == frontFace_) return;
    frontFace_ = front;
    glFrontFace(front);
}

void ScenePrograms::SetWorldSpaceDraw() {
    const Uniforms& u = u_[current_];
    glm::mat4 identity(1.0f);
    glm::mat3 identity3(1.0f);
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(identity3));
    // White leaves the vertex colour unchanged in the shader's product.
    glUniform4f(u.color, 1, 1, 1, 1);
    glUniform3f(u.emission, 0, 0, 0);
}

}  // namespace engine
