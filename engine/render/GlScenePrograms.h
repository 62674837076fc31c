#pragma once
// The scene's programs: lit meshes, lit textured meshes, unlit draws (lines, particles, sprites,
// unlit meshes) and the lit batch (world-space vertices with their colour). Each is built on its
// first use and gets the frame's uniforms (camera, sun, ambient, fog) when it is built or a frame
// begins. The program in use, the front face and each program's shadow strength are remembered,
// so a draw sets only what changed.
#include <glm/glm.hpp>

#include "engine/render/GlProgram.h"

namespace engine {

class ScenePrograms {
public:
    enum Variant { kLit = 0, kLitTextured = 1, kUnlit = 2, kLitBatch = 3, kVariants = 4 };
    struct Uniforms {
        int model, viewProj, normalMat, lightVP, color, emission, tex, shadow, shadowStrength, toLight, lightColor,
            ambientSky, ambientGround, eye, fogColor, fogRange;
    };
    // What every scene program reads this frame.
    struct Frame {
        glm::mat4 viewProj{1.0f}, lightVP{1.0f};
        glm::vec3 toLight{0.0f}, lightColor{0.0f}, ambient{0.0f}, ambientGround{0.0f}, eye{0.0f}, fogColor{0.0f};
        glm::vec2 fogRange{1e30f, 0.0f};
        float shadowStrength = 0;  // 0: no shadows this frame
    };

    // Keeps every variant's sources; builds none.
    void Define();
    // Builds a variant (once) and sets its constant and frame uniforms. False when it failed to
    // build (logged once).
    bool Ensure(int v);
    // Binds a variant unless it is the one in use.
    bool Use(int v);
    // Hands this frame's uniforms to every built program (one built later gets them then); the
    // first draw binds its program and sets the front face.
    void BeginFrame(const Frame& f);
    // Fog on or off for the draws that follow, on every program (off for what is drawn over the
    // scene, as aim markers: they belong to no distance). A frame begins with fog on.
    void SetFog(bool on);
    // Another program was bound: the next Use binds again.
    void Forget() { current_ = kVariants; }

    int current() const { return current_; }
    const Uniforms& uniforms() const { return u_[current_]; }
    const Frame& frame() const { return frame_; }
    // The shadow strength on the program in use, set when it differs from the last one set there.
    void SetShadowStrength(float strength);
    // The winding of front faces, set when it changed.
    void SetFrontFace(unsigned front);
    // For vertices already in world space that carry their colour: identity model and normal
    // matrices, white, no emission (on the program in use).
    void SetWorldSpaceDraw();

private:
    void ApplyFrame(int v);
    glm::vec2 FogRange() const;  // the frame's, or out of reach while fog is off

    GlProgram programs_[kVariants];
    Uniforms u_[kVariants]{};
    int current_ = kVariants;  // the program in use (kVariants: another program)
    Frame frame_;
    bool fog_ = true;
    float shadowSet_[kVariants] = {};  // shadow strength last set on each program
    unsigned frontFace_ = 0;           // 0: unknown
};

}  // namespace engine
