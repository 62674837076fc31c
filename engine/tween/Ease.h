#pragma once
// Easing curves: pure functions of the normalised time t (0 at the start, 1 at the end) that give
// how far along the value is. Every curve returns exactly 0 at t = 0 and exactly 1 at t = 1; the
// Back and Elastic curves overshoot in between. Every tween of the game that names no curve
// uses OutQuad.
namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction for t, which is clamped to 0..1 first.
float EaseValue(Ease ease, float t);

// The curve's name as written above ("OutQuad"), for logs and test names.
const char* EaseName(Ease ease);

}  // namespace engine
