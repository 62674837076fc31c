#include "engine/animation/AnimationTrack.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace engine {

namespace {

glm::quat ToQuat(const glm::vec4& v) {
    glm::quat q(v.w, v.x, v.y, v.z);
    float len = glm::length(q);
    return len > 1e-6f ? q / len : glm::quat(1, 0, 0, 0);
}

float SmoothStep(float s) { return s * s * (3 - 2 * s); }

}  // namespace

glm::vec4 AnimationTrack::Evaluate(float t) const {
    if (keys.empty()) return glm::vec4(0);
    if (keys.size() == 1 || !(t > keys.front().time)) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float time, const AnimationKey& k) { return time < k.time; });
    size_t i1 = size_t(it - keys.begin()), i0 = i1 - 1;
    const AnimationKey& a = keys[i0];
    const AnimationKey& b = keys[i1];
    float h = b.time - a.time;
    if (h <= 0) return b.value;
    float s = (t - a.time) / h;

    AnimationInterpolation mode = property == AnimationProperty::Active ? AnimationInterpolation::Step : interpolation;
    if (mode == AnimationInterpolation::Step) return a.value;
    if (property == AnimationProperty::Rotation) {
        glm::quat q = glm::slerp(ToQuat(a.value), ToQuat(b.value),
                                 mode == AnimationInterpolation::Smooth ? SmoothStep(s) : s);
        return {q.x, q.y, q.z, q.w};
    }
    if (mode == AnimationInterpolation::Linear) return a.value + (b.value - a.value) * s;

    // Cubic Hermite through the keys. The first and last keys have zero slope, so a clip eases
    // out of its start pose and into its end pose, and two keys give a plain smooth step. An
    // inner key takes a weighted mean of the slopes on either side (Fritsch-Butland), and zero
    // where the motion turns or holds, so the curve never overshoots its keys: two equal keys
    // hold still between them, and a camera flight does not swing past its way-points.
    auto slope = [&](size_t i) -> glm::vec4 {
        glm::vec4 m(0);
        if (i == 0 || i + 1 >= keys.size()) return m;
        float h0 = keys[i].time - keys[i - 1].time, h1 = keys[i + 1].time - keys[i].time;
        if (h0 <= 0 || h1 <= 0) return m;
        for (int c = 0; c < 4; ++c) {
            float d0 = (keys[i].value[c] - keys[i - 1].value[c]) / h0;
            float d1 = (keys[i + 1].value[c] - keys[i].value[c]) / h1;
            if (d0 * d1 <= 0) continue;
            float w0 = 2 * h1 + h0, w1 = h1 + 2 * h0;
            m[c] = (w0 + w1) / (w0 / d0 + w1 / d1);
        }
        return m;
    };
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * h * slope(i0) + h01 * b.value + h11 * h * slope(i1);
}

}  // namespace engine
