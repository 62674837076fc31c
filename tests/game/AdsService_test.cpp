// The ads stand-in on its own: settings, load outcomes after their delay on the game clock, the
// seeded fill, the rewarded video's reward only at its end, the interstitial's close button and
// its closing after release. Driven on an empty scene; events only ever come in a later frame.
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/Reachability.h"
#include "platform/ads/AdsSettings.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "support/SceneFixture.h"

namespace {
using namespace platform::ads;

// The fill and delay columns matter just for accepted rows, since the loop moves on after a
// refusal. Keys left out keep their defaults: "fill=1" changes the fill and leaves the delay at
// 1.5, while the empty text gives 0.8 and 1.5. The ends 0 and 1 of the fill range are accepted;
// 1.2 and -0.1 are refused.
TEST(AdsSettingsParse, AcceptsItsKeysAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        double fill;
        float delay;
    };
    const Case cases[] = {
        {"", true, 0.8, 1.5f},
        {"fill=0.8,delay=1.5", true, 0.8, 1.5f},
        {"fill=0,delay=0", true, 0, 0},
        {"fill=1", true, 1, 1.5f},
        {"fill=1.2", false, 0, 0},
        {"fill=-0.1", false, 0, 0},
        {"delay=abc", false, 0, 0},
        {"speed=3", false, 0, 0},
        {"fill", false, 0, 0},
        {"video=0", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        auto s = AdsSettings::Parse(c.text, &why);
        // This has to be the fatal form: on a mismatch the test ends here, before s is
        // dereferenced while empty.
        ASSERT_EQ(s.has_value(), c.ok) << why;
        if (!c.ok) {
            // A refusal must come with its reason in why, since the empty optional alone tells the
            // caller nothing.
            EXPECT_FALSE(why.empty());
            continue;
        }
        EXPECT_DOUBLE_EQ(s->fill, c.fill);
        EXPECT_FLOAT_EQ(s->delay, c.delay);
    }
    // A value may hold spaces; it runs up to the next comma, so the message comes back whole with
    // two more keys after it.
    EXPECT_EQ(AdsSettings::Parse("fail=No ad for you,video=7,close=1")->failMessage, "No ad for you");
}

// An option takes its value as the next argument or after an equals sign. In "--ads=fill=2" the
// first sign ends the option's name and the rest is the settings text; 2 is above the fill's upper
// end of 1, so parsing fails and the error must name the option.
TEST(AdsCommandLine, TakesAdsAndAnalyticsOptions) {
    auto ok = app::ParseCommandLine(std::vector<std::string>{"--ads", "fill=0.8,delay=1.5", "--analytics", "/tmp/a.jsonl"});
    ASSERT_TRUE(ok.ok) << ok.error;
    EXPECT_EQ(ok.options.ads, "fill=0.8,delay=1.5");
    EXPECT_EQ(ok.options.analyticsPath, "/tmp/a.jsonl");
    auto bad = app::ParseCommandLine(std::vector<std::string>{"--ads=fill=2"});
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("--ads"), std::string::npos);
}

class AdsService : public qf::SceneFixture {
protected:
    // The waits in the tests below follow from these values: 1.1 s passes the one-second load
    // delay, 2.2 s passes the two-second video, and the interstitial's close button is due 1.5 s
    // after it opens. A fill of 1 makes loads succeed unless a test changes it.
    void Configure(app::Options& options) override {
        options.network = "on";
        options.ads = "fill=1,delay=1,video=2,close=1.5";
    }
    // The base set-up has to run before a scene can be loaded. A fatal failure here makes
    // googletest skip the test body.
    void SetUp() override {
        qf::SceneFixture::SetUp();
        ASSERT_TRUE(LoadScene("Empty"));
        MobileAds::Initialize("TEST_APP");
    }
    static AdRequest Request() { return AdRequest::Builder().AddKeyword("test").Build(); }
    // Records the events of the shared video by name.
    void Watch(RewardBasedVideoAd& v) {
        // rec builds one handler per event. The handler keeps the name as a pointer, which stays
        // valid because the names are string literals, and writes to this fixture's list. A
        // message is joined with a colon, so a failure reads "failed:No fill" while an event
        // without a message is just "loaded".
        auto rec = [this](const char* name) { return [this, name](const AdEventArgs& a) { seen.push_back(name + (a.Message.empty() ? "" : ":" + a.Message)); }; };
        v.OnAdLoaded.Add(rec("loaded"));
        v.OnAdFailedToLoad.Add(rec("failed"));
        v.OnAdOpening.Add(rec("opening"));
        v.OnAdStarted.Add(rec("started"));
        v.OnAdRewarded.Add(rec("rewarded"));
        v.OnAdClosed.Add(rec("closed"));
    }
    std::vector<std::string> seen;
};

TEST_F(AdsService, ALoadReportsAfterItsDelayNeverInsideTheCall) {
    struct Case {
        const char* name;
        double fill;
        bool network;
        const char* outcome;
    };
    const Case cases[] = {{"filled", 1, true, "loaded"},
                          {"no fill", 0, true, "failed:No fill"},
                          {"no network", 1, false, "failed:Network Error"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset comes before the fill is changed and the service is started again, so each row
        // begins anew. Watch then subscribes again; a handler left over from the row before would
        // record the outcome twice and break the one-entry comparison below.
        MobileAds::Reset(MobileAds::Settings());
        MobileAds::Settings().fill = c.fill;
        MobileAds::Initialize("TEST_APP");
        platform::Reachability::Force(c.network);
        seen.clear();
        RewardBasedVideoAd& v = RewardBasedVideoAd::Instance();
        Watch(v);
        v.LoadAd(Request(), "unit");
        EXPECT_TRUE(seen.empty());
        // The two steps lie on either side of the one-second delay: nothing at 0.9 s, exactly one
        // outcome by 1.1 s.
        StepSeconds(0.9f);
        EXPECT_TRUE(seen.empty()) << "a second's delay";
        StepSeconds(0.2f);
        EXPECT_EQ(seen, std::vector<std::string>{c.outcome});
        EXPECT_EQ(v.IsLoaded(), std::string(c.outcome) == "loaded");
    }
}

TEST_F(AdsService, TheFillDrawsRepeatWithTheSeed) {
    // Resetting with the seed restarts the sequence, which is why two runs with 7 can be equal. An
    // empty outcome means the load would fill and is written as '1', a failure as '0'. The
    // outcomes are drawn directly, so the game clock need not move.
    auto draws = [this](uint64_t seed) {
        AdsSettings s = MobileAds::Settings();
        s.fill = 0.5;
        s.seed = seed;
        MobileAds::Reset(s);
        MobileAds::Initialize("TEST_APP");
        std::string out;
        for (int i = 0; i < 32; ++i) out += MobileAds::DrawLoadOutcome(Request()).empty() ? '1' : '0';
        return out;
    };
    std::string a = draws(7), b = draws(7), c = draws(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // With a fill of 0.5, both results must turn up among the 32 draws; a constant answer would
    // otherwise pass the repeat check.
    EXPECT_NE(a.find('1'), std::string::npos);
    EXPECT_NE(a.find('0'), std::string::npos);
}

TEST_F(AdsService, ARewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* name;
        float watch;  // s before the close button is taken
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"to the end", 2.2f, {"opening", "started", "rewarded", "closed"}},
        {"closed early", 1.0f, {"opening", "started", "closed"}},
    };
    RewardBasedVideoAd& v = RewardBasedVideoAd::Instance();
    // Subscribed once, outside the loop: there is no Reset between the rows, so a second Watch
    // would record every event twice.
    Watch(v);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Showing a video uses it up, as the IsLoaded check after Show confirms, so each row needs
        // its own load.
        v.LoadAd(Request(), "unit");
        StepSeconds(1.1f);
        ASSERT_TRUE(v.IsLoaded());
        // Drops the "loaded" entry, so that the list compared at the end starts with the opening.
        seen.clear();
        v.Show();
        EXPECT_FALSE(v.IsLoaded());
        ASSERT_NE(Find("AdCountdown"), nullptr);
        Step(1);
        EXPECT_EQ(Get<engine::Text>("AdCountdown")->text, "Reward in 2 s");
        // The video lasts 2 s: 2.2 s passes its end and earns the reward, 1.0 s stops halfway and
        // the close comes without one.
        StepSeconds(c.watch);
        ASSERT_TRUE(Tap("AdVideoClose"));
        Step(2);
        EXPECT_EQ(seen, c.events);
        EXPECT_EQ(Find("AdRewardedVideo"), nullptr);
    }
}

TEST_F(AdsService, AnInterstitialShowsItsCloseButtonLateAndReportsClosingAfterRelease) {
    // Held by pointer so that the object can be destroyed while its ad is still on screen. The
    // handlers refer to the local events list, which outlives the ad's closing.
    auto ad = std::make_unique<InterstitialAd>("unit");
    std::vector<std::string> events;
    ad->OnAdLoaded().Add([&](const AdEventArgs&) { events.push_back("loaded"); });
    ad->OnAdOpening().Add([&](const AdEventArgs&) { events.push_back("opening"); });
    ad->OnAdClosed().Add([&](const AdEventArgs&) { events.push_back("closed"); });
    ad->LoadAd(Request());
    StepSeconds(1.1f);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    ad->Destroy();  // released while on screen, as a new request does
    ad.reset();
    ASSERT_NE(Find("AdInterstitial"), nullptr);
    StepSeconds(1.0f);
    EXPECT_EQ(Find("AdClose"), nullptr);
    // One second in, the close button is not there yet. The tap must land on the backdrop and
    // still leave "opening" as the last event.
    ASSERT_TRUE(Tap("AdBackdrop"));
    Step(2);
    EXPECT_EQ(events.back(), "opening") << "only the close button closes it";
    // Together with the earlier second this makes 1.6 s, just past the 1.5 s at which the button
    // appears.
    StepSeconds(0.6f);
    ASSERT_TRUE(Tap("AdClose"));
    Step(2);
    // The closing is reported once, through handlers added to an object that no longer exists by
    // then.
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_EQ(Find("AdInterstitial"), nullptr);
}

}  // namespace

namespace {
// A 4:3 window is narrower than the canvas's 16:9 reference: both close buttons must still lie
// inside it, where a finger can take them.
TEST_F(AdsService, TheCloseButtonsStayInsideA4By3Window) {
    // At a height of 720 a 16:9 window would be 1280 wide, so 960 takes away a quarter of the
    // width. The size is set before either ad is shown.
    engine().screenWidth = 960;
    engine().screenHeight = 720;
    InterstitialAd interstitial("unit");
    interstitial.LoadAd(Request());
    RewardBasedVideoAd& video = RewardBasedVideoAd::Instance();
    Watch(video);
    video.LoadAd(Request(), "unit");
    // Both loads start in the same frame, so one wait covers the two delays. The video then stays
    // loaded while the interstitial is shown and closed.
    StepSeconds(1.1f);
    ASSERT_TRUE(interstitial.IsLoaded());
    ASSERT_TRUE(video.IsLoaded());

    interstitial.Show();
    StepSeconds(1.6f);  // the close button appears after 1.5 s
    ASSERT_NE(Find("AdClose"), nullptr);
    ASSERT_TRUE(Tap("AdClose")) << "the interstitial's close button is outside the window";
    Step(2);
    EXPECT_EQ(Find("AdInterstitial"), nullptr);

    video.Show();
    // The video's close button can be tapped within a few frames, unlike the interstitial's, so
    // this closes the video long before its reward.
    Step(2);
    ASSERT_TRUE(Tap("AdVideoClose")) << "the video's close button is outside the window";
    Step(2);
    EXPECT_EQ(Find("AdRewardedVideo"), nullptr);
    EXPECT_EQ(seen.back(), "closed");
}
}  // namespace
