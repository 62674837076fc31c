// The easing curves: one table of sample points worked out from each curve's formula, plus the
// properties every curve must keep (exact ends, no jumps) checked across the whole enum.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/Ease.h"

namespace engine {
// An easing reads as its name in the test list.
void PrintTo(Ease e, std::ostream* os) { *os << EaseName(e); }
}  // namespace engine

namespace {
using engine::Ease;
using engine::EaseValue;

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};
void PrintTo(const EaseCase& c, std::ostream* os) { *os << engine::EaseName(c.ease) << " at " << c.t; }

std::string CaseName(const testing::TestParamInfo<EaseCase>& info) {
    return std::string(engine::EaseName(info.param.ease)) + "_" + std::to_string(info.index);
}

class EaseTable : public testing::TestWithParam<EaseCase> {};

TEST_P(EaseTable, MatchesTheCurve) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << engine::EaseName(c.ease) << " at " << c.t;
}

INSTANTIATE_TEST_SUITE_P(
    Curves, EaseTable,
    testing::Values(
        EaseCase{Ease::Linear, 0.25f, 0.25f},
        EaseCase{Ease::InQuad, 0.5f, 0.25f},          // t^2
        EaseCase{Ease::OutQuad, 0.5f, 0.75f},         // the default: fast start, 3/4 of the way at half time
        EaseCase{Ease::OutQuad, 0.25f, 0.4375f},
        EaseCase{Ease::InOutQuad, 0.25f, 0.125f},     // 2t^2 on the first half
        EaseCase{Ease::InOutQuad, 0.75f, 0.875f},     // mirrored on the second
        EaseCase{Ease::InCubic, 0.5f, 0.125f},
        EaseCase{Ease::OutCubic, 0.5f, 0.875f},       // 1 - (1-t)^3
        EaseCase{Ease::InOutCubic, 0.25f, 0.0625f},
        EaseCase{Ease::InQuart, 0.5f, 0.0625f},
        EaseCase{Ease::OutQuart, 0.5f, 0.9375f},
        EaseCase{Ease::InSine, 0.5f, 0.29289322f},    // 1 - cos(pi/4)
        EaseCase{Ease::OutSine, 0.5f, 0.70710678f},   // sin(pi/4)
        EaseCase{Ease::InOutSine, 0.25f, 0.14644661f},
        EaseCase{Ease::InOutSine, 0.5f, 0.5f},
        EaseCase{Ease::OutExpo, 0.5f, 0.96875f},      // 1 - 2^-5
        EaseCase{Ease::InExpo, 0.5f, 0.03125f},
        EaseCase{Ease::OutBack, 0.8f, 1.0464506f},    // overshoots past the end before settling
        EaseCase{Ease::InBack, 0.2f, -0.0464506f},    // pulls back below the start first
        EaseCase{Ease::OutBounce, 0.5f, 0.765625f},   // second arc of the bounce
        EaseCase{Ease::OutBounce, 0.2f, 0.3025f},     // first arc: 7.5625 t^2
        EaseCase{Ease::InBounce, 0.5f, 0.234375f},    // 1 - OutBounce(1 - t)
        EaseCase{Ease::InOutBounce, 0.5f, 0.5f},
        // Out-of-range and broken times are clamped.
        EaseCase{Ease::OutQuad, -1.0f, 0.0f},
        EaseCase{Ease::OutBack, 2.0f, 1.0f},
        EaseCase{Ease::OutQuad, NAN, 0.0f}),
    CaseName);

class EveryCurve : public testing::TestWithParam<Ease> {};

TEST_P(EveryCurve, EndsExactlyAndHasNoJumps) {
    Ease e = GetParam();
    // Exact ends: a finished tween must land on its end value to the bit.
    EXPECT_EQ(EaseValue(e, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(e, 1.0f), 1.0f);
    // Continuous: a piecewise curve with a wrong constant shows up as a jump between samples.
    float prev = EaseValue(e, 0.0f);
    for (int i = 1; i <= 1000; ++i) {
        float v = EaseValue(e, float(i) / 1000.0f);
        ASSERT_LT(std::fabs(v - prev), 0.05f) << engine::EaseName(e) << " jumps near t=" << float(i) / 1000.0f;
        prev = v;
    }
}

INSTANTIATE_TEST_SUITE_P(All, EveryCurve,
                         testing::Values(Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad,
                                         Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                                         Ease::InOutCubic, Ease::InQuart, Ease::OutQuart, Ease::InOutQuart,
                                         Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, Ease::InBack, Ease::OutBack,
                                         Ease::InOutBack, Ease::InElastic, Ease::OutElastic, Ease::InBounce,
                                         Ease::OutBounce, Ease::InOutBounce),
                         [](const testing::TestParamInfo<Ease>& i) { return std::string(engine::EaseName(i.param)); });

}  // namespace
