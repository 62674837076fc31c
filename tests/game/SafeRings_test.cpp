// The colour-safe rings' palette seen through simulated colour blindness: every two rings stay
// clearly apart for eyes without red (protanopia), green (deuteranopia) or blue (tritanopia)
// cones. The simulation is the full-severity matrix model of Machado, Oliveira and Fernandes
// (2009) on linear sRGB; the difference is CIE76 (Euclidean in CIELAB, D65).
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Color.h"
#include "gameplay/SafeRings.h"

namespace {

using Mat = std::array<std::array<float, 3>, 3>;
struct Vision {
    const char* name;
    Mat m;
};
const Vision kVisions[] = {
    {"typical", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia", {{{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f}, {-0.003882f, -0.048116f, 1.051998f}}}},
    {"deuteranopia", {{{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f}, {-0.011820f, 0.042940f, 0.968881f}}}},
    {"tritanopia", {{{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f}, {0.004733f, 0.691367f, 0.303900f}}}},
};

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

std::array<float, 3> Lab(const engine::Color& c, const Mat& m) {
    const float in[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
    float rgb[3];
    for (int r = 0; r < 3; ++r)
        rgb[r] = std::clamp(m[size_t(r)][0] * in[0] + m[size_t(r)][1] * in[1] + m[size_t(r)][2] * in[2], 0.0f, 1.0f);
    const float x = (0.4124f * rgb[0] + 0.3576f * rgb[1] + 0.1805f * rgb[2]) / 0.95047f;
    const float y = 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
    const float z = (0.0193f * rgb[0] + 0.1192f * rgb[1] + 0.9505f * rgb[2]) / 1.08883f;
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The closest two colours of the five as the vision sees them, and which they are.
float Closest(const std::array<engine::Color, 5>& palette, const Mat& m, std::string& pair) {
    float best = 1e9f;
    for (size_t i = 0; i < palette.size(); ++i)
        for (size_t j = i + 1; j < palette.size(); ++j) {
            auto a = Lab(palette[i], m), b = Lab(palette[j], m);
            const float d = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
            if (d < best) {
                best = d;
                pair = std::string(SafeRings::kRings[i]) + "/" + SafeRings::kRings[j];
            }
        }
    return best;
}

// Well apart at a glance, for the rings side by side at a distance.
constexpr float kApart = 36.0f;

TEST(SafeRingPalette, EveryTwoRingsStayApartForEachKindOfColourBlindness) {
    for (const Vision& v : kVisions) {
        std::string pair;
        EXPECT_GE(Closest(SafeRings::kPalette, v.m, pair), kApart) << v.name << ": " << pair;
    }
}

// The measure tells: the scenery's own ring colours fail it (yellow and white run together
// without blue cones), which is why the setting changes them.
TEST(SafeRingPalette, TheSceneryColoursFailTheSameMeasure) {
    std::array<engine::Color, 5> scenery;
    const char* hex[5] = {"#F2C230", "#D0302A", "#2F6FD0", "#222222", "#F4F1E8"};
    for (size_t i = 0; i < 5; ++i) ASSERT_TRUE(engine::Color::Parse(hex[i], scenery[i]));
    float worst = 1e9f;
    for (const Vision& v : kVisions) {
        std::string pair;
        worst = std::min(worst, Closest(scenery, v.m, pair));
    }
    EXPECT_LT(worst, kApart);
}

}  // namespace
