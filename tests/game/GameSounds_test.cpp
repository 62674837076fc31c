// The game's sounds are fit to play: every clip is there at its length, peaks with headroom,
// carries no DC, is audible, starts and ends at silence (one-shots) or joins without a click
// (loops), and is the same samples every time. The music does not repeat before its end. And
// they are balanced: each effect sits at its level over the music, a hit is a thud with body
// (the centre's brighter), and losing sounds smaller than winning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "audio/ClipStats.h"
#include "audio/GameSounds.h"
#include "audio/MusicComposer.h"
#include "audio/MusicManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace {

struct Expect {
    const char* name;
    double minSeconds;
    bool loops;
};
void PrintTo(const Expect& c, std::ostream* os) { *os << c.name; }

// What the game asks of each clip: long enough to carry its sound, and the loops that repeat.
const Expect kClips[] = {
    {"buttonTap", 0.05, false},   {"getUpArrow", 0.5, false}, {"shootArrow", 0.4, false},
    {"rightShoot", 0.25, false},  {"bullseye", 1.0, false},   {"wrongShoot", 0.3, false},
    {"star1", 0.5, false},        {"star2", 0.5, false},      {"star3", 0.5, false},
    {"levelWin", 1.5, false},     {"levelFailed", 1.2, false}, {"timeWarning", 0.5, true},
    {"levelMusic", 60.0, true},   {"mapMusic", 60.0, true},
};

class GameSoundClip : public ::testing::TestWithParam<Expect> {
protected:
    std::shared_ptr<engine::AudioClip> clip() const { return GameSounds::Clip(GetParam().name); }
    ClipStats stats() const {
        auto c = clip();
        return ClipStats::Measure(c->samples(), c->sampleRate());
    }
};

TEST_P(GameSoundClip, IsInTheCatalogAtItsLength) {
    const Expect& x = GetParam();
    auto c = clip();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sampleRate(), GameSounds::kSampleRate);
    EXPECT_GE(c->length(), x.minSeconds);
    auto entry = std::find_if(GameSounds::Catalog().begin(), GameSounds::Catalog().end(),
                              [&](const GameSounds::Entry& e) { return e.name == x.name; });
    ASSERT_NE(entry, GameSounds::Catalog().end());
    EXPECT_EQ(entry->loops, x.loops);
    EXPECT_EQ(long(c->sampleCount()), std::lround(entry->seconds * GameSounds::kSampleRate));
    // The cached clip's length is said before its samples are made: what its maker gives agrees.
    EXPECT_EQ(GameSounds::Generate(x.name)->sampleCount(), c->sampleCount());
    EXPECT_EQ(c->samples().size(), c->sampleCount());
    for (float v : c->samples()) ASSERT_TRUE(std::isfinite(v));
}

TEST_P(GameSoundClip, PeaksBelowFullScaleWithHeadroom) {
    ClipStats s = stats();
    EXPECT_LT(s.peak, 1.0);
    EXPECT_LE(s.peakDb, -2.5) << "made for about -3 dBFS";
    EXPECT_GE(s.peakDb, -8.0) << "too quiet beside the other sounds";
}

TEST_P(GameSoundClip, HasNoDcOffset) { EXPECT_LT(std::fabs(stats().dc), 1e-4); }

TEST_P(GameSoundClip, IsAudible) { EXPECT_GT(stats().rms, 0.01) << "quieter than -40 dBFS rms"; }

TEST_P(GameSoundClip, StartsAndEndsAtSilenceOrJoinsWithoutAClick) {
    ClipStats s = stats();
    if (GetParam().loops) {
        // The jump from the last sample back to the first is an ordinary step of the sound.
        EXPECT_LT(s.seamLocal, 4.0) << "seam step " << s.seamStep;
        EXPECT_LT(s.seamRatio, 8.0) << "seam step " << s.seamStep;
    } else {
        EXPECT_LT(s.endLevel, 1e-3);
    }
}

TEST_P(GameSoundClip, SameSamplesEveryTimeAndTheCacheSharesOneClip) {
    auto made = GameSounds::Generate(GetParam().name);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->samples(), clip()->samples());
    EXPECT_EQ(clip().get(), clip().get());
}

INSTANTIATE_TEST_SUITE_P(Catalog, GameSoundClip, ::testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameSounds, CatalogHoldsExactlyTheGamesClips) {
    std::vector<std::string> names;
    for (const auto& e : GameSounds::Catalog()) names.push_back(e.name);
    std::vector<std::string> expected;
    for (const Expect& x : kClips) expected.push_back(x.name);
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// A clip asked for while the background makers are at work is the one they make: the same
// samples as a fresh one, one clip shared by every thread that asks, from start to end.
TEST(GameSounds, ClipsAskedForWhileMadeInTheBackgroundAreTheOnesMade) {
    GameSounds::PrepareInBackground();
    std::vector<std::shared_ptr<engine::AudioClip>> asked[2];
    std::thread other([&] {
        for (const auto& e : GameSounds::Catalog()) asked[1].push_back(GameSounds::Clip(e.name));
    });
    for (const auto& e : GameSounds::Catalog()) asked[0].push_back(GameSounds::Clip(e.name));
    other.join();
    GameSounds::WaitForBackground();
    const auto& catalog = GameSounds::Catalog();
    for (size_t i = 0; i < catalog.size(); ++i) {
        const std::string& name = catalog[i].name;
        ASSERT_NE(asked[0][i], nullptr) << name;
        EXPECT_EQ(asked[0][i]->name(), name);
        EXPECT_EQ(asked[0][i].get(), asked[1][i].get()) << name << ": two clips were made";
        EXPECT_EQ(asked[0][i].get(), GameSounds::Clip(name).get()) << name;
        EXPECT_EQ(asked[0][i]->samples(), GameSounds::Generate(name)->samples()) << name;
    }
}

// Held as 16 bits, every clip (the minute-long tracks and the short effects) still sounds as made:
// each sample within half a 16-bit step of the maker's float, in two bytes a sample.
TEST(GameSounds, ClipsHoldTheMadeSoundWithinSixteenBitRounding) {
    for (const char* name : {"levelMusic", "buttonTap", "bullseye"}) {
        const std::vector<float> made = GameSounds::Made(name);
        auto clip = GameSounds::Generate(name);
        ASSERT_NE(clip, nullptr) << name;
        const std::vector<float> held = clip->samples();
        ASSERT_EQ(held.size(), made.size()) << name;
        float worst = 0;
        for (size_t i = 0; i < made.size(); ++i) worst = std::max(worst, std::abs(held[i] - std::clamp(made[i], -1.0f, 1.0f)));
        EXPECT_LE(worst, 0.5f / 32767.0f + 1e-7f) << name;
        EXPECT_EQ(clip->bytes(), made.size() * sizeof(int16_t)) << name;
    }
}

TEST(GameSounds, UnknownNameGivesNoClipAndALogLine) {
    engine::Log::ClearCapture();
    EXPECT_FALSE(GameSounds::Has("kazoo"));
    EXPECT_EQ(GameSounds::Clip("kazoo"), nullptr);
    EXPECT_TRUE(engine::Log::Contains("the game has no sound named \"kazoo\""));
}

TEST(GameSounds, MusicNeverFallsSilentAndDoesNotRepeatBeforeItsEnd) {
    for (const char* name : {"levelMusic", "mapMusic"}) {
        SCOPED_TRACE(name);
        auto clip = GameSounds::Clip(name);
        ASSERT_NE(clip, nullptr);
        const auto& s = clip->samples();
        const long n = long(s.size());
        // Every two seconds has music in it.
        const long window = 2 * GameSounds::kSampleRate;
        for (long at = 0; at + window <= n; at += window) {
            double sq = 0;
            for (long i = at; i < at + window; ++i) sq += double(s[size_t(i)]) * s[size_t(i)];
            EXPECT_GT(std::sqrt(sq / double(window)), 0.02) << "silent near " << at / GameSounds::kSampleRate << " s";
        }
        // Shifted by any whole number of bars, the track is not itself again: a piece that
        // repeated after a few bars would match its shifted copy almost exactly.
        auto entry = std::find_if(GameSounds::Catalog().begin(), GameSounds::Catalog().end(),
                                  [&](const GameSounds::Entry& e) { return e.name == name; });
        ASSERT_GT(entry->beatSeconds, 0);
        const double bar = 4 * entry->beatSeconds * GameSounds::kSampleRate;
        const int bars = int(std::lround(double(n) / bar));
        double energy = 0;
        for (long i = 0; i < n; i += 4) energy += double(s[size_t(i)]) * s[size_t(i)];
        double closest = 1e9;
        for (int k = 1; k < bars; ++k) {
            long lag = std::lround(k * bar);
            double diff = 0;
            for (long i = 0; i < n; i += 4) {
                double d = double(s[size_t(i)]) - s[size_t((i + lag) % n)];
                diff += d * d;
            }
            closest = std::min(closest, diff / (2 * energy));
        }
        EXPECT_GT(closest, 0.3) << "some bars repeat the track almost sample for sample";
    }
}

// The strongest frequency of a clip between lo and hi Hz over a stretch of it.
double StrongestFrequency(const std::vector<float>& s, double from, double to, double lo, double hi) {
    const double rate = GameSounds::kSampleRate;
    size_t a = size_t(from * rate), b = std::min(s.size(), size_t(to * rate));
    double best = 0, bestPower = -1;
    for (double f = lo; f <= hi; f += 4) {
        // Goertzel: the power of one frequency.
        double w = 2 * 3.14159265358979323846 * f / rate, c = 2 * std::cos(w), s1 = 0, s2 = 0;
        for (size_t i = a; i < b; ++i) {
            double s0 = s[i] + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

TEST(GameSounds, StarChimesRiseInPitch) {
    double last = 0;
    for (const char* name : {"star1", "star2", "star3"}) {
        double f = StrongestFrequency(GameSounds::Clip(name)->samples(), 0.1, 0.4, 700, 2000);
        EXPECT_GT(f, last * 1.1) << name << " at " << f << " Hz";
        last = f;
    }
}

ClipStats Stats(const std::string& name, double from = 0, double to = 1e9) {
    auto clip = GameSounds::Clip(name);
    const auto& s = clip->samples();
    const double rate = GameSounds::kSampleRate;
    size_t a = std::min(s.size(), size_t(from * rate)), b = std::min(s.size(), size_t(to * rate));
    std::vector<float> part(s.begin() + long(a), s.begin() + long(b));
    bool loops = false;
    for (const auto& e : GameSounds::Catalog())
        if (e.name == name) loops = e.loops && a == 0 && b == s.size();
    return ClipStats::Measure(part, clip->sampleRate(), loops);
}

// The level music as the music player plays it, at its share of the one volume: the bed every
// effect is heard over (the jingles over its fade).
double MusicBed() {
    return Stats("levelMusic").loudnessMean + 20 * std::log10(double(MusicManager::kMusicShare));
}

// How far above the bed each effect's loudest moment sits: a hit a few dB over the music, the
// centre a little more, a miss a little less; the taps and the alert just over it; the win
// jingle the loudest moment of a level and the loss well under it.
TEST(GameSounds, EveryEffectSitsInItsBandOverTheMusic) {
    struct Band {
        const char* name;
        double low, high;  // dB over the bed
    };
    const Band bands[] = {
        {"buttonTap", 0, 4},  {"getUpArrow", 2, 6}, {"shootArrow", 3, 7}, {"rightShoot", 3, 7},
        {"bullseye", 5, 9},   {"wrongShoot", 1, 5}, {"star1", 5, 9},      {"star2", 5, 9},
        {"star3", 5, 9},      {"levelWin", 8, 12},  {"levelFailed", 4, 8}, {"timeWarning", 0, 4},
    };
    const double bed = MusicBed();
    for (const Band& b : bands) {
        double over = Stats(b.name).loudness - bed;
        EXPECT_GE(over, b.low) << b.name << " is " << over << " dB over the music";
        EXPECT_LE(over, b.high) << b.name << " is " << over << " dB over the music";
    }
    size_t effects = 0;
    for (const auto& e : GameSounds::Catalog()) effects += e.music ? 0 : 1;
    EXPECT_EQ(effects, std::size(bands)) << "an effect without a band";
}

// An arrow into a straw boss lands with a thud that is heard: a low body that rings on past a
// quarter of a second, carrying a real share of the energy. The centre is the same thud made
// brighter: a harder crack with a ring over it.
TEST(GameSounds, HitIsAThudWithBodyAndTheCentreIsBrighter) {
    struct Case {
        const char* name;
        double minRing;      // seconds heard
        double minLowShare;  // of the power below 200 Hz, over the thud's first 0.35 s
    };
    for (Case c : {Case{"rightShoot", 0.25, 0.5}, Case{"bullseye", 0.25, 0.3}}) {
        ClipStats whole = Stats(c.name), thud = Stats(c.name, 0, 0.35);
        EXPECT_GE(whole.ringSeconds, c.minRing) << c.name;
        EXPECT_GE(thud.lowShare, c.minLowShare) << c.name;
    }
    ClipStats hit = Stats("rightShoot"), centre = Stats("bullseye");
    EXPECT_GT(centre.centroidHz, 1.5 * hit.centroidHz);
    EXPECT_GT(centre.highShare, hit.highShare + 0.02);
    // Brighter in its blow too, not only in the ring after it.
    EXPECT_GT(Stats("bullseye", 0, 0.05).highShare, Stats("rightShoot", 0, 0.05).highShare);
}

// Losing is told more quietly than winning: a lower peak, a lower level and a quieter loudest
// moment.
TEST(GameSounds, LevelFailedSitsBelowLevelWin) {
    ClipStats win = Stats("levelWin"), failed = Stats("levelFailed");
    EXPECT_LT(failed.peakDb, win.peakDb - 1.0);
    EXPECT_LT(failed.rms, win.rms);
    EXPECT_LT(failed.loudness, win.loudness - 2.0);
}

TEST(MusicComposer, TheSeedChoosesTheTuneAndTheSameSeedGivesTheSameSamples) {
    MusicComposer::Style style;
    style.bpm = 120;
    style.sections = {{{0, 3, 4, 0}, MusicComposer::Lead::Mallet, true, true, 1}};
    style.seed = 5;
    SoundBuffer a = MusicComposer::Compose(style), again = MusicComposer::Compose(style);
    style.seed = 6;
    SoundBuffer b = MusicComposer::Compose(style);
    EXPECT_EQ(a.size(), long(std::lround(MusicComposer::Seconds(style) * GameSounds::kSampleRate)));
    EXPECT_EQ(a.samples(), again.samples());
    ASSERT_EQ(a.size(), b.size());
    double diff = 0, energy = 0;
    for (long i = 0; i < a.size(); ++i) {
        double d = a.samples()[size_t(i)] - b.samples()[size_t(i)];
        diff += d * d;
        energy += double(a.samples()[size_t(i)]) * a.samples()[size_t(i)];
    }
    EXPECT_GT(diff / energy, 0.05) << "another seed should play another tune";
}

TEST(ClipStats, SeamOfAWholeCycleIsAnOrdinaryStepAndACutCycleIsAClick) {
    struct Case {
        const char* what;
        double cycles;  // of a 441 Hz sine in the clip
        bool click;
    };
    for (Case c : {Case{"whole cycles", 100, false}, Case{"cut at a quarter cycle", 100.25, true},
                   Case{"cut at a half cycle past the peak", 100.6, true}}) {
        const int rate = GameSounds::kSampleRate;
        size_t n = size_t(c.cycles * rate / 441.0);
        std::vector<float> s(n);
        for (size_t i = 0; i < n; ++i) s[i] = float(0.5 * std::sin(2 * 3.14159265358979323846 * 441.0 * double(i) / rate));
        ClipStats st = ClipStats::Measure(s, rate);
        EXPECT_NEAR(st.peakDb, 20 * std::log10(0.5), 0.05) << c.what;
        if (c.click) {
            EXPECT_GT(st.seamLocal, 4.0) << c.what;
        } else {
            EXPECT_LT(st.seamLocal, 1.5) << c.what;
            EXPECT_LT(std::fabs(st.dc), 1e-4) << c.what;  // whole cycles average out
        }
    }
}

// The ear measures on signals whose answers are known: a full-scale 1 kHz sine reads about -3;
// a tenth of a second of it counts over the ear's 0.4 s, a quarter of the energy (-6 dB); a
// note falling 60 dB in 0.6 s is heard for about the 0.3 s it takes to fall 30; a low and a
// high sine put their power on their side of the spectrum, centred on their frequency.
TEST(ClipStats, LoudnessRingAndSpectrumOfKnownSignals) {
    struct Case {
        const char* what;
        double hz, seconds, t60;  // t60 0: held at full level
        double loudness;  // NAN: not known in advance
        double ring, centroid, lowShare, highShare;
    };
    const Case cases[] = {
        {"held 1 kHz", 1000, 1.0, 0, -3.0, 1.0, 1000, 0, 0},
        {"a tenth of a second of 1 kHz", 1000, 0.1, 0, -9.0, 0.1, 1000, 0, 0},
        {"100 Hz falling 60 dB in 0.6 s", 100, 1.0, 0.6, NAN, 0.3, 100, 1, 0},
        {"held 5 kHz", 5000, 1.0, 0, NAN, 1.0, 5000, 0, 1},
    };
    const int rate = GameSounds::kSampleRate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> s(size_t(c.seconds * rate));
        for (size_t i = 0; i < s.size(); ++i) {
            double t = double(i) / rate, level = c.t60 > 0 ? std::pow(10.0, -3 * t / c.t60) : 1.0;
            s[i] = float(level * std::sin(2 * 3.14159265358979323846 * c.hz * t));
        }
        ClipStats st = ClipStats::Measure(s, rate);
        if (!std::isnan(c.loudness)) {
            EXPECT_NEAR(st.loudness, c.loudness, 0.3);
        }
        EXPECT_NEAR(st.ringSeconds, c.ring, 0.02);
        EXPECT_NEAR(st.centroidHz, c.centroid, 0.05 * c.centroid);
        EXPECT_NEAR(st.lowShare, c.lowShare, 0.02);
        EXPECT_NEAR(st.highShare, c.highShare, 0.02);
    }
    // The ear weighs a 5 kHz tone above a 1 kHz one of the same level, and a 30 Hz one far below.
    auto held = [&](double hz) {
        std::vector<float> s(static_cast<size_t>(rate));
        for (size_t i = 0; i < s.size(); ++i) s[i] = float(0.5 * std::sin(2 * 3.14159265358979323846 * hz * i / rate));
        return ClipStats::Measure(s, rate).loudness;
    };
    EXPECT_GT(held(5000), held(1000) + 3);
    EXPECT_LT(held(30), held(1000) - 3);
}

}  // namespace
