#pragma once
// GLSL bodies of the renderer's programs (the version line comes from GlProgram's prelude).
namespace engine::shaders {
extern const char* kSceneVs;   // meshes (lit) and lines, particles, sprites (unlit, vertex colour)
extern const char* kSceneFs;
extern const char* kShadowVs;  // depth only, from the light
extern const char* kShadowFs;
extern const char* kSkyVs;     // full-screen gradient behind everything
extern const char* kSkyFs;
extern const char* kUiVs;      // the UI draw list: rounded, tinted, filled (and textured) quads
extern const char* kUiFs;
}  // namespace engine::shaders
