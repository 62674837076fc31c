/*
 * Holds the GLSL text of the scene, shadow, sky and UI programs, one vertex and one fragment
 * string for each. Values pass between the two stages by name, so a declaration and the #if around
 * it must change in both strings together. Attribute locations are fixed in the text, and vertex
 * buffers have to follow them. SCREEN_LINEAR is not a GLSL word: it must be defined ahead of the
 * UI strings for them to compile.
 */
#include "engine/render/GlShaders.h"

namespace engine::shaders {

// Built in four variants by defines: LIT (sun, shadows, ambient) with or without TEXTURED, LIT
// with VERTEX_COLOR (the merged batch of plain static meshes), and unlit TEXTURED (lines,
// particles, sprites, unlit props). Software rasterisers run both
// sides of a branch and pay for every interpolated value, so what a draw does not need is
// compiled out, and fog is worked out per vertex (planes are tessellated for it).
const char* kSceneVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uLightVP;  // world to the shadow map's 0..1 (orthographic)
uniform vec3 uEye;
uniform vec2 uFogRange;  // start, 1 / (end - start); a start far away turns fog off
#ifndef VERTEX_COLOR
out float vFog;
#endif
#ifdef LIT
out vec3 vNormal;
out vec3 vLightPos;
#endif
#if !defined(LIT) || defined(VERTEX_COLOR)
out vec4 vColor;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    float f = clamp((length(w.xyz - uEye) - uFogRange.x) * uFogRange.y, 0.0, 1.0);
    float fog = f * f * (3.0 - 2.0 * f);
#ifdef LIT
    vNormal = uNormalMat * aNormal;
    vLightPos = (uLightVP * w).xyz;
#endif
#ifdef VERTEX_COLOR
    // The batch is opaque: its colour's alpha carries the fog (one value less to interpolate).
    vColor = vec4(aColor.rgb, fog);
#elif !defined(LIT)
    vColor = aColor;
#endif
#ifndef VERTEX_COLOR
    vFog = fog;
#endif
#ifdef TEXTURED
    vUv = aUv;
#endif
    gl_Position = uViewProj * w;
}
)";

// Shadow dims only the sun's share: with strength 0.75 and a lookup of 0, sh is 0.25 and ambient
// stays whole. The depth compared is pulled towards the light so that a surface does not shade
// itself, by 0.0008 when it faces the sun and up to 0.0033 when edge-on, where one texel spans
// more depth. Ambient runs from the ground colour at n.y = -1 to the sky colour at 1, half of each
// on a wall. Emission is added before the fog, so a glow fades with distance too; alpha is not
// fogged.
const char* kSceneFs = R"(
#ifndef VERTEX_COLOR
in float vFog;
#endif
#ifdef LIT
in vec3 vNormal;
in vec3 vLightPos;
#endif
#if !defined(LIT) || defined(VERTEX_COLOR)
in vec4 vColor;
#endif
#ifdef TEXTURED
in vec2 vUv;
#endif
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform float uShadowStrength;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
out vec4 oColor;

void main() {
#if defined(VERTEX_COLOR)
    vec4 base = vec4(uColor.rgb * vColor.rgb, 1.0);
    float fog = vColor.a;
#elif defined(LIT)
    vec4 base = uColor;
    float fog = vFog;
#else
    vec4 base = uColor * vColor;
    float fog = vFog;
#endif
#ifdef TEXTURED
    base *= texture(uTex, vUv);
#endif
    vec3 c = base.rgb;
#ifdef LIT
    vec3 n = normalize(vNormal);
#ifndef VERTEX_COLOR
    // (The batch is drawn with back faces culled: it only ever shows front faces.)
    if (!gl_FrontFacing) n = -n;
#endif
    float ndl = max(dot(n, uToLight), 0.0);
    // One lookup on the comparison sampler (the filter blends the 2x2 nearest texels); the light
    // box's edges clamp to lit.
    vec3 p = vLightPos;
    float lit = texture(uShadow, vec3(p.xy, min(p.z, 1.0) - (0.0008 + 0.0025 * (1.0 - ndl))));
    float sh = 1.0 - uShadowStrength * (1.0 - lit);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    c = base.rgb * (ambient + uLightColor * (ndl * sh));
#endif
    c += uEmission;
    oColor = vec4(mix(c, uFogColor, fog), base.a);
}
)";

// One matrix takes the vertex straight to clip space, so the model's placement has to be
// multiplied into it beforehand. Only location 0 is read.
const char* kShadowVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uLightMVP;
void main() { gl_Position = uLightMVP * vec4(aPos, 1.0); }
)";

// Depth is written from gl_Position without any output here. A discard or a write to gl_FragDepth
// would cost the early depth test.
const char* kShadowFs = R"(
void main() {}
)";

// The sky is a dome around the eye drawn at the far plane; its gradient is worked out per vertex
// (it changes slowly), so each sky pixel costs one interpolated colour.
const char* kSkyVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uRotViewProj;  // view-projection without the camera's translation
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToLight;
uniform vec3 uSunColor;
out vec3 vColor;
void main() {
    vec3 dir = normalize(aPos);
    float e = dir.y;
    vec3 c = e >= 0.0 ? mix(uHorizon, uTop, sqrt(e)) : mix(uHorizon, uGround, sqrt(min(-e * 4.0, 1.0)));
    float s = max(dot(dir, uToLight), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s64 = s16 * s16 * s16 * s16;
    vColor = c + uSunColor * (s16 * 0.12 + s64 * 0.35);
    gl_Position = (uRotViewProj * vec4(dir, 1.0)).xyww;
}
)";

// The vertex stage's xyww makes depth w / w = 1, so the sky passes GL_LEQUAL only where the depth
// buffer still holds 1; GL_LESS would reject it everywhere. Looking straight at the sun, the glow
// adds 0.12 + 0.35 = 0.47 of its colour.
const char* kSkyFs = R"(
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

// Four variants: TEXTURED (pictures, glyphs) or flat, each with or without RADIAL fill.
const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aRect;
layout(location = 5) in vec4 aFill;
layout(location = 6) in vec2 aFlags;
uniform vec2 uScreen;
SCREEN_LINEAR out vec2 vLocal;
SCREEN_LINEAR out vec2 vUv;
SCREEN_LINEAR out vec4 vColor;
flat out vec3 vRect;
flat out vec4 vFill;
flat out vec2 vFlags;
void main() {
    vLocal = aLocal;
    vUv = aUv;
    vColor = aColor;
    vRect = aRect;
    vFill = aFill;
    vFlags = aFlags;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Fill, picture and rounded corners each scale the vertex colour in turn. For a radial fill from
// the bottom, a point right of the centre has angle 0 and start -90 degrees, so t = 0.25: amount
// 0.2 hides it, 0.3 shows it; reversed, t is 0.75. The radius is held to half the shorter side, so
// 15 on a 100 by 20 box becomes 10. The signed distance to the edge is then 0 halfway down the
// left side (alpha halved) and about 4.1 at the very corner (alpha 0), a ramp one unit wide.
const char* kUiFs = R"(
SCREEN_LINEAR in vec2 vLocal;
SCREEN_LINEAR in vec2 vUv;
SCREEN_LINEAR in vec4 vColor;
flat in vec3 vRect;
flat in vec4 vFill;
flat in vec2 vFlags;
uniform sampler2D uTex;
out vec4 oColor;
const float kPi = 3.14159265;
// Nothing is discarded: the UI is always blended, and a pixel of alpha 0 leaves what is under it
// exactly as it was (a discard costs a software rasteriser more than the blend it saves).
void main() {
    vec4 c = vColor;
#ifdef RADIAL
    // Radial fill: the angle from the origin side (0 bottom, 1 right, 2 top, 3 left), in the
    // fill's direction, as a fraction of a turn. Straight fills are cut on the CPU instead.
    // Quads without a radial fill share these batches too: amount 1 keeps them whole.
    float amount = int(vFill.x + 0.5) == 3 ? vFill.y : 1.0;
    int origin = int(vFill.z + 0.5);
    vec2 d = vLocal - 0.5;
    float start = origin == 0 ? -0.5 * kPi : origin == 1 ? 0.0 : origin == 2 ? 0.5 * kPi : kPi;
    float a = atan(d.y, d.x) - start;
    if (vFill.w > 0.5) a = -a;
    float t = fract(a / (2.0 * kPi) + 1.0);
    if (amount < 1.0 && t > amount) c.a = 0.0;
#endif
#ifdef TEXTURED
    // Glyph coverage lives in the alpha channel; pictures are taken as they are. (Flat quads go
    // in runs of their own, drawn without a texture: a sample costs every pixel.)
    vec4 tc = texture(uTex, vUv);
    tc = vFlags.y > 0.5 ? vec4(1.0, 1.0, 1.0, tc.a) : tc;
    c *= vFlags.x > 0.5 ? tc : vec4(1.0);
#endif
    float r = vRect.z;
    if (r > 0.0) {
        vec2 size = vRect.xy;
        r = min(r, 0.5 * min(size.x, size.y));
        vec2 p = vLocal * size;
        vec2 q = abs(p - 0.5 * size) - (0.5 * size - r);
        float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        c.a *= clamp(0.5 - dist, 0.0, 1.0);
    }
    oColor = c;
}
)";

}  // namespace engine::shaders
