// Clips whose samples are made on first read: name, length and rate are there at once; the samples
// are made once whoever reads first (another reader waits for them), fitted to the length said up
// front, tamed like any clip, shared with copies, and made on a worker when asked; the null
// backend records such a clip without making it unless it stands in for a device.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryTally.h"

using namespace engine;

namespace {

// A clip holds 16-bit samples: what is read back lies within half a step of what was made.
constexpr float kStep = 0.5f / 32767.0f;
void ExpectWithinOneStep(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], kStep) << "sample " << i;
}

struct Counted {
    std::shared_ptr<std::atomic<int>> made = std::make_shared<std::atomic<int>>(0);
    AudioClip::Maker Maker(size_t n, float value = 0.25f) const {
        return [made = made, n, value] {
            ++*made;
            return std::vector<float>(n, value);
        };
    }
};

TEST(DeferredClip, NameLengthAndRateAreThereBeforeTheSamplesAreMade) {
    Counted c;
    auto clip = AudioClip::Deferred("track", 500, 1000, c.Maker(500));
    EXPECT_EQ(clip->name(), "track");
    EXPECT_EQ(clip->sampleCount(), 500u);
    EXPECT_EQ(clip->sampleRate(), 1000);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_FALSE(clip->ready());
    EXPECT_EQ(*c.made, 0);

    ExpectWithinOneStep(clip->samples(), std::vector<float>(500, 0.25f));
    EXPECT_TRUE(clip->ready());
    clip->Make();
    (void)clip->samples();
    EXPECT_EQ(*c.made, 1) << "made once";

    AudioClip eager("eager", {0.1f}, 10);
    EXPECT_TRUE(eager.ready());
}

TEST(DeferredClip, ReadersOnManyThreadsGetTheOneSetMadeOnce) {
    Counted c;
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    auto clip = AudioClip::Deferred("track", 20000, 1000, [made = c.made, start] {
        start.wait();
        ++*made;
        return std::vector<float>(20000, 0.5f);
    });
    std::vector<const int16_t*> seen(6, nullptr);
    std::vector<std::thread> readers;
    for (size_t i = 0; i < seen.size(); ++i) readers.emplace_back([&, i] { seen[i] = clip->pcm().data(); });
    go.set_value();
    for (auto& t : readers) t.join();
    EXPECT_EQ(*c.made, 1);
    for (const int16_t* p : seen) EXPECT_EQ(p, clip->pcm().data());
    EXPECT_EQ(clip->pcm().size(), 20000u);
}

struct CountCase {
    const char* what;
    size_t made;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.what; }

class DeferredClipCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(DeferredClipCount, SamplesAreFittedToTheLengthSaidUpFrontWithALogLine) {
    Log::ClearCapture();
    Counted c;
    auto clip = AudioClip::Deferred("odd", 100, 1000, c.Maker(GetParam().made, 0.5f));
    const auto& s = clip->samples();
    ASSERT_EQ(s.size(), 100u);
    EXPECT_NEAR(s.front(), 0.5f, kStep);
    if (GetParam().made < 100) EXPECT_FLOAT_EQ(s.back(), 0.0f) << "padded with silence";
    else EXPECT_NEAR(s.back(), 0.5f, kStep);
    EXPECT_TRUE(Log::Contains("clip \"odd\" was made with " + std::to_string(GetParam().made) + " samples, not the 100"));
}

INSTANTIATE_TEST_SUITE_P(Counts, DeferredClipCount, ::testing::Values(CountCase{"short", 60}, CountCase{"long", 140}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(DeferredClip, TheRightCountLogsNothingAndWildSamplesAreTamed) {
    Log::ClearCapture();
    auto clip = AudioClip::Deferred("wild", 4, 100, [] { return std::vector<float>{3.0f, -7.0f, NAN, 0.5f}; });
    ExpectWithinOneStep(clip->samples(), {1.0f, -1.0f, 0.0f, 0.5f});
    EXPECT_FALSE(Log::Contains("was made with"));
}

TEST(DeferredClip, ACopyMadeBeforeTheSamplesSharesThem) {
    Counted c;
    auto clip = AudioClip::Deferred("track", 50, 1000, c.Maker(50));
    AudioClip copy(*clip);
    EXPECT_EQ(copy.id(), clip->id());
    (void)copy.samples();
    EXPECT_TRUE(clip->ready());
    EXPECT_EQ(copy.pcm().data(), clip->pcm().data());
    EXPECT_EQ(*c.made, 1);
}

TEST(DeferredClip, MakeInBackgroundMakesThemOnAWorkerOnce) {
    Counted c;
    auto clip = AudioClip::Deferred("track", 3000, 1000, c.Maker(3000));
    clip->MakeInBackground();
    clip->MakeInBackground();
    AudioClip::WaitForBackground();
    EXPECT_TRUE(clip->ready());
    EXPECT_EQ(*c.made, 1);
    clip->MakeInBackground();  // made already: nothing to do
    AudioClip::WaitForBackground();
    EXPECT_EQ(*c.made, 1);
}

TEST(DeferredClip, TheNullBackendRecordsItWithoutMakingItUnlessItStandsInForADevice) {
    Counted c;
    auto clip = AudioClip::Deferred("track", 2000, 1000, c.Maker(2000));
    NullAudioBackend b;
    EXPECT_FALSE(b.ReadsSamples());
    uint64_t v = b.Start(*clip, 0.5f, true, "Music");
    ASSERT_NE(v, 0u);
    EXPECT_EQ(b.Find(v)->clip, "track");
    EXPECT_DOUBLE_EQ(b.Find(v)->length, 2.0);
    EXPECT_EQ(*c.made, 0);

    b.readsSamples = true;
    EXPECT_TRUE(b.ReadsSamples());
    uint64_t w = b.Start(*clip, 0.5f, true, "Music");
    EXPECT_FALSE(b.Find(w)->samplesReady) << "the record says a device would have waited here";
    EXPECT_EQ(*c.made, 1);
    uint64_t x = b.Start(*clip, 0.5f, true, "Music");
    EXPECT_TRUE(b.Find(x)->samplesReady);
}

}  // namespace

// A clip holds its samples once, as 16 bits: two bytes a sample, counted as the clips' memory
// while the clip lives and given back when the last holder lets it go.
TEST(ClipMemory, SamplesAreHeldAsSixteenBitsAndGivenBackWithTheClip) {
    const int64_t before = MemoryTally::Bytes(MemoryTally::kClips);
    {
        auto clip = AudioClip::Deferred("track", 44100, 44100, [] { return std::vector<float>(44100, 0.3f); });
        EXPECT_EQ(MemoryTally::Bytes(MemoryTally::kClips), before) << "nothing made yet";
        clip->Make();
        EXPECT_EQ(clip->bytes(), 44100u * 2);
        EXPECT_EQ(MemoryTally::Bytes(MemoryTally::kClips) - before, int64_t(44100 * 2));
        AudioClip copy(*clip);
        EXPECT_EQ(MemoryTally::Bytes(MemoryTally::kClips) - before, int64_t(44100 * 2)) << "a copy shares them";
    }
    EXPECT_EQ(MemoryTally::Bytes(MemoryTally::kClips), before);
}
