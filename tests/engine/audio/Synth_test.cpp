// The synthesised clips are real sound: the right length, finite, audible, free of clicks at
// their ends, and the loops join without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

using namespace engine;

namespace engine {
// A clip of the catalogue reads as its name in the test list.
void PrintTo(const Synth::Entry& e, std::ostream* os) { *os << e.name; }
}  // namespace engine

namespace {

class SynthClipTest : public ::testing::TestWithParam<Synth::Entry> {};

TEST_P(SynthClipTest, ClipIsAudibleFiniteAndOfItsLength) {
    const auto& e = GetParam();
    auto clip = AudioClip::Named(e.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), e.name);
    EXPECT_EQ(clip->sampleRate(), Synth::kSampleRate);
    EXPECT_EQ(clip->sampleCount(), size_t(std::lround(double(e.seconds) * Synth::kSampleRate)));

    const auto& s = clip->samples();
    double sum = 0;
    float peak = 0, maxStep = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        ASSERT_TRUE(std::isfinite(s[i])) << "sample " << i;
        sum += double(s[i]) * s[i];
        peak = std::max(peak, std::fabs(s[i]));
        if (i) maxStep = std::max(maxStep, std::fabs(s[i] - s[i - 1]));
    }
    double rms = std::sqrt(sum / double(s.size()));
    EXPECT_GT(rms, 0.02) << "too quiet";
    EXPECT_GT(peak, 0.5f);
    EXPECT_LE(peak, 0.9f) << "left no headroom";

    if (e.loops) {
        // Played round, the last sample runs into the first like any other pair of neighbours.
        EXPECT_LE(std::fabs(s.back() - s.front()), maxStep);
    } else {
        EXPECT_LT(std::fabs(s.front()), 0.01f);
        EXPECT_LT(std::fabs(s.back()), 0.01f);
    }
}

TEST_P(SynthClipTest, SameSamplesEveryTimeAndNamedClipsAreShared) {
    const auto& e = GetParam();
    auto a = Synth::Generate(e.name);
    auto b = Synth::Generate(e.name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->samples(), b->samples());
    EXPECT_EQ(AudioClip::Named(e.name).get(), AudioClip::Named(e.name).get());
}

INSTANTIATE_TEST_SUITE_P(Catalog, SynthClipTest, ::testing::ValuesIn(Synth::Catalog()),
                         [](const auto& info) { return info.param.name; });

TEST(Synth, MusicLoopsAreWholeBarsAndStarsRiseInPitch) {
    // 16 beats at 84 and 96 beats a minute.
    EXPECT_EQ(AudioClip::Named("levelMusic")->sampleCount(), 252000u);
    EXPECT_EQ(AudioClip::Named("mapMusic")->sampleCount(), 220500u);

    // Zero crossings over the ringing part of each star: a higher star crosses more often.
    auto crossings = [](const std::string& name) {
        const auto& s = AudioClip::Named(name)->samples();
        int n = 0;
        for (size_t i = size_t(0.05 * Synth::kSampleRate); i < size_t(0.15 * Synth::kSampleRate); ++i)
            if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
        return n;
    };
    EXPECT_LT(crossings("star1"), crossings("star2"));
    EXPECT_LT(crossings("star2"), crossings("star3"));
}

TEST(Synth, UnknownNameGivesNoClipAndALogLine) {
    Log::ClearCapture();
    EXPECT_FALSE(Synth::Has("kazoo"));
    EXPECT_EQ(Synth::Generate("kazoo"), nullptr);
    EXPECT_EQ(AudioClip::Named("kazoo"), nullptr);
    EXPECT_TRUE(Log::Contains("no synthesised clip named \"kazoo\""));
}

TEST(AudioClipSamples, OutOfRangeAndNonFiniteSamplesAreTamed) {
    AudioClip c("raw", {0.5f, 3.0f, -7.0f, NAN, INFINITY}, 100);
    const std::vector<float> want{0.5f, 1.0f, -1.0f, 0.0f, 0.0f};
    const std::vector<float> got = c.samples();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.5f / 32767.0f) << i;
    EXPECT_FLOAT_EQ(c.length(), 0.05f);
}

}  // namespace
