#include "engine/render/GlShaders.h"

namespace engine::shaders {

const char* kSceneVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uLightVP;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightPos;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    vColor = aColor;
    vLightPos = uLightVP * w;
    gl_Position = uViewProj * w;
}
)";

const char* kSceneFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLightPos;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform bool uLit;
uniform bool uUseTex;
uniform sampler2D uTex;
uniform bool uShadowOn;
uniform sampler2DShadow uShadow;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uEye;
uniform bool uFogOn;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 oColor;

float ShadowLight(vec3 n) {
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = 1.0 - clamp(dot(n, uToLight), 0.0, 1.0);
    float bias = 0.0008 + 0.0025 * slope;
    float z = p.z - bias;
    float o = uShadowTexel * 0.75;
    float s = texture(uShadow, vec3(p.xy + vec2(-o, -o), z)) + texture(uShadow, vec3(p.xy + vec2(o, -o), z)) +
              texture(uShadow, vec3(p.xy + vec2(-o, o), z)) + texture(uShadow, vec3(p.xy + vec2(o, o), z));
    return s * 0.25;
}

void main() {
    vec4 base = uColor * vColor;
    if (uUseTex) base *= texture(uTex, vUv);
    vec3 c = base.rgb;
    if (uLit) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float ndl = max(dot(n, uToLight), 0.0);
        float sh = (uShadowOn && ndl > 0.0) ? ShadowLight(n) : 1.0;
        sh = mix(1.0, sh, uShadowStrength);
        vec3 v = normalize(uEye - vWorld);
        vec3 h = normalize(uToLight + v);
        float spec = pow(max(dot(n, h), 0.0), 48.0) * 0.18 * step(0.0, ndl);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        c = base.rgb * (ambient + uLightColor * ndl * sh) + uLightColor * spec * sh;
    }
    c += uEmission;
    if (uFogOn) {
        float d = length(vWorld - uEye);
        float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        c = mix(c, uFogColor, f * f * (3.0 - 2.0 * f));
    }
    oColor = vec4(c, base.a);
}
)";

const char* kShadowVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uLightMVP;
void main() { gl_Position = uLightMVP * vec4(aPos, 1.0); }
)";

const char* kShadowFs = R"(
void main() {}
)";

const char* kSkyVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToLight;
uniform vec3 uSunColor;
out vec4 oColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    float e = dir.y;
    vec3 c = e >= 0.0 ? mix(uHorizon, uTop, pow(clamp(e, 0.0, 1.0), 0.55))
                      : mix(uHorizon, uGround, pow(clamp(-e * 4.0, 0.0, 1.0), 0.5));
    float sun = max(dot(dir, uToLight), 0.0);
    c += uSunColor * (pow(sun, 600.0) * 1.5 + pow(sun, 12.0) * 0.12);
    oColor = vec4(c, 1.0);
}
)";

const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aRect;
layout(location = 5) in vec4 aFill;
layout(location = 6) in vec2 aFlags;
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vUv;
out vec4 vColor;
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

const char* kUiFs = R"(
in vec2 vLocal;
in vec2 vUv;
in vec4 vColor;
flat in vec3 vRect;
flat in vec4 vFill;
flat in vec2 vFlags;
uniform sampler2D uTex;
out vec4 oColor;
const float kPi = 3.14159265;
void main() {
    // Fill: method 1 horizontal, 2 vertical, 3 radial; amount; origin; clockwise.
    int method = int(vFill.x + 0.5);
    float amount = vFill.y;
    int origin = int(vFill.z + 0.5);
    if (method == 1) {
        float t = origin == 0 ? vLocal.x : 1.0 - vLocal.x;
        if (t > amount) discard;
    } else if (method == 2) {
        float t = origin == 0 ? vLocal.y : 1.0 - vLocal.y;
        if (t > amount) discard;
    } else if (method == 3) {
        vec2 d = vLocal - 0.5;
        // Angle measured from the origin side (0 bottom, 1 right, 2 top, 3 left), in the fill's
        // direction, as a fraction of a full turn.
        float start = origin == 0 ? -0.5 * kPi : origin == 1 ? 0.0 : origin == 2 ? 0.5 * kPi : kPi;
        float a = atan(d.y, d.x) - start;
        if (vFill.w > 0.5) a = -a;
        float t = fract(a / (2.0 * kPi) + 1.0);
        if (amount < 1.0 && t > amount) discard;
    }
    vec4 c = vColor;
    if (vFlags.x > 0.5) {
        vec4 t = texture(uTex, vUv);
        c *= vFlags.y > 0.5 ? vec4(1.0, 1.0, 1.0, t.a) : t;
    }
    float r = vRect.z;
    if (r > 0.0) {
        vec2 size = vRect.xy;
        r = min(r, 0.5 * min(size.x, size.y));
        vec2 p = vLocal * size;
        vec2 q = abs(p - 0.5 * size) - (0.5 * size - r);
        float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        c.a *= clamp(0.5 - dist, 0.0, 1.0);
    }
    if (c.a <= 0.0) discard;
    oColor = c;
}
)";

}  // namespace engine::shaders
