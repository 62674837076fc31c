// The remote feeds against a feed server on 127.0.0.1: the network flag and the two fetch loops,
// the version document and the update notice with its waits and its day, the app list with this
// app's entry removed, the apps dialog and its pictures, failures that are logged and retried,
// the time conversions, the address opener and the update notification.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FeedServer.h"
#include "support/LocalServer.h"
#include "dialogs/DialogLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/net/TestPictures.h"
#include "online/OurAppDataManager.h"
#include "online/OurApps.h"
#include "online/UpdateDialog.h"
#include "platform/LocalNotification.h"
#include "platform/Reachability.h"
#include "platform/UrlOpener.h"
#include "progression/PrefKeys.h"
#include "support/SceneFixture.h"
#include "support/CaseName.h"

namespace {
using engine::GameObject;
using engine::PlayerPrefs;
using feedtest::Reply;

// Tests key their replies and hit counts by these paths, because the game gets just the server's
// base address through feedsBase. A path without a reply set is answered with 404 but still
// counted, so a test must set both documents if it wants neither loop to see a 404.
constexpr const char* kVersionPath = "/android/version/com.kestrune.quiverfall.json";
constexpr const char* kListPath = "/android/app_list.json";
// The part after the equals sign is what marks a list entry as this app. With "&hl=en" added the
// package reads "com.kestrune.quiverfall&hl", which no longer matches, so such an entry stays in
// the list.
constexpr const char* kOwnStore = "https://play.google.com/store/apps/details?id=com.kestrune.quiverfall";
// Seconds since the epoch. A day or so on top still fits the 32-bit integers the preferences hold:
// 1700000000 + 86400 + 60 is 1700086460, below 2147483647.
constexpr int64_t kClockBase = 1700000000;

Reply Json(const std::string& body) {
    Reply r;
    r.body = body;
    return r;
}
// The code goes out as a JSON string, not a number, so a case can also send text such as "sixteen"
// through the same document.
Reply Version(const std::string& vCode) { return Json(R"({"vCode": ")" + vCode + R"(", "price": "0"})"); }
Reply Picture(int w, int h) {
    Reply r;
    r.body = nettest::EncodePng(w, h);
    r.type = "image/png";
    return r;
}
// The body is plain text, so a failing reply cannot be taken for a document even where the status
// is overlooked.
Reply Status(int status) {
    Reply r;
    r.status = status;
    r.body = "failed";
    r.type = "text/plain";
    return r;
}

// The strings are pasted in without JSON escaping, so callers must not pass quotes, backslashes or
// line breaks.
std::string App(const std::string& title, const std::string& desc, const std::string& img, const std::string& url) {
    return R"({"title": ")" + title + R"(", "desc": ")" + desc + R"(", "img_url": ")" + img +
           R"(", "redirect_url": ")" + url + R"("})";
}
std::string List(const std::vector<std::string>& apps) {
    std::string s = R"({"responseCode": "200", "arrlstOurApps": [)";
    for (size_t i = 0; i < apps.size(); ++i) s += (i ? ", " : "") + apps[i];
    return s + "]}";
}

// Fixture for the game against a local feed server. The network starts off, so a test can set its
// replies and open a scene before NetworkOn lets the loops fetch. Replies may change while frames
// run, because the server looks them up under its lock for each request.
class Feeds : public qf::SceneFixture {
protected:
    void Configure(app::Options& options) override {
        options.feedsBase = server.Base();
        options.network = "off";
    }
    // The device clock: a fixed moment plus the game time plus what the test moves it by.
    void BeforeStartScene() override {
        // The time is worked out anew at each call, so a change of clockOffset counts at once.
        // With an offset of 3600 and 2.5 s of game time the clock reads 1700003602.5. The function
        // holds the fixture's address and must not be called after the fixture is gone.
        DialogLoader::SetClock([this] {
            return DialogLoader::DateTime(std::chrono::seconds(kClockBase + clockOffset)) +
                   std::chrono::duration_cast<std::chrono::system_clock::duration>(
                       std::chrono::duration<double>(engine::Time::time()));
        });
    }
    // The opener's handler and the notifications are static and would leak into the next test.
    // Handlers set in the tests also refer to a local vector that is already gone when this runs,
    // so the handler goes first, before the base class takes the game down.
    void TearDown() override {
        platform::UrlOpener::SetHandler({});
        platform::LocalNotification::ClearAll();
        qf::SceneFixture::TearDown();
    }

    void OpenHome() {
        ASSERT_TRUE(LoadScene("Home"));
        Step(2);
        ASSERT_NE(DialogLoader::_instance, nullptr);
    }
    // Forcing the network does not raise isInternetAvailbale by itself. The loader samples the
    // network once a second, so a test has to run frames before the flag follows.
    static void NetworkOn() { platform::Reachability::Force(true); }
    static DialogLoader& dl() { return *DialogLoader::_instance; }

    // Runs frames until pred() holds. The transfers run on real time, so the bound is a
    // generous wall-clock one; a short sleep keeps the frames from outrunning the server.
    bool Await(const std::function<bool()>& pred, const char* what, double seconds = 20) {
        // The condition is tested before the first frame, so one that already holds costs no
        // frame. With frames of 1/60 s and a sleep of 2 ms, game time can run up to about eight
        // times as fast as the wall clock, which is why the limit is not counted in frames.
        // Running out of time or a quit records a failure and returns false; callers wrap the call
        // in ASSERT_TRUE to stop there.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > until || engine().quitRequested()) {
                ADD_FAILURE() << "waited in vain for: " << what;
                return false;
            }
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // The count is a total over the log, not of new lines. Text that is already there ends the
    // wait at once, so a caller that needs a fresh line passes the earlier count plus one.
    bool AwaitLog(const std::string& text, size_t count = 1) {
        return Await([&] { return CountLog(text) >= count; }, text.c_str());
    }

    // No frame held up by the network; the worst one is printed for ./test.sh --proof.
    static void ExpectNoSlowFrame() {
        // Reads the meter as it has run since the last ResetFrameMeter, so a test resets it just
        // before the network goes on.
        std::printf("[ network frame ] worst %.2f ms\n", engine::HttpClient::worstFrameMs());
        EXPECT_EQ(engine::HttpClient::slowFrames(), 0u)
            << "a frame spent " << engine::HttpClient::worstFrameMs() << " ms on the network";
    }

    // Built with the fixture, so it already listens when Configure asks for its address, and
    // destroyed after TearDown, so transfers still under way there have a server to talk to.
    feedtest::FeedServer server;
    // In seconds. It belongs to the fixture and not to the game, so it survives a Restart.
    int64_t clockOffset = 0;
};

// --- the network flag and the two loops -----------------------------------------------------------

TEST_F(Feeds, NoFetchWithoutNetworkThenBothStartWithinASecondOfIt) {
    server.Set(kVersionPath, Version("15"));
    server.Set(kListPath, Json(List({App("Sling", "d", "", "https://store/details?id=com.other.sling")})));
    OpenHome();
    StepSeconds(3);
    EXPECT_FALSE(dl().isInternetAvailbale);
    // The server counts a request before it looks for a reply, so zero means that no request
    // arrived.
    EXPECT_EQ(server.Hits(kVersionPath), 0);
    EXPECT_EQ(server.Hits(kListPath), 0);
    EXPECT_FALSE(HasLog("Getting data getting data"));

    NetworkOn();
    Step(61);  // one second and a frame
    EXPECT_TRUE(dl().isInternetAvailbale);
    // No frame runs any more: whatever reaches the server now was asked for within that second.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((server.Hits(kVersionPath) == 0 || server.Hits(kListPath) == 0) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(server.Hits(kVersionPath), 1);
    EXPECT_GE(server.Hits(kListPath), 1);
}

TEST_F(Feeds, ANetworkThatGoesAwayClearsTheFlag) {
    OpenHome();
    NetworkOn();
    // A little over the one-second sampling interval, so that at least one sample falls within the
    // wait.
    StepSeconds(1.1f);
    EXPECT_TRUE(dl().isInternetAvailbale);
    platform::Reachability::Force(false);
    StepSeconds(1.1f);
    EXPECT_FALSE(dl().isInternetAvailbale);
}

// --- the version document and the update notice -------------------------------------------------

struct VersionCase {
    const char* name;
    const char* vCode;
    bool notice;
    bool codeKept;  // jsonVersionCode holds the document's vCode
};
// GoogleTest finds this by argument lookup when it prints a parameter. Without it the failure
// output would show the raw bytes of the struct, pointers included.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class FeedsVersion : public Feeds, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(FeedsVersion, ANewerPublishedVersionAloneOpensTheNotice) {
    const VersionCase& c = GetParam();
    server.Set(kVersionPath, Version(c.vCode));
    OpenHome();
    // The installed build's code, which the published one is compared with. The cases below are
    // chosen around 15, so they have to change when this number does.
    ASSERT_EQ(PlayerPrefs::GetInt(PrefKeys::versioncode), 15);
    NetworkOn();
    ASSERT_TRUE(AwaitLog("Prefs Version : 15  From json version : "));
    EXPECT_TRUE(dl().isPriceJsonDone);
    EXPECT_EQ(dl().jsonVersionCode, c.codeKept ? c.vCode : "");
    // Gives a notice time to appear. Without the wait the cases that expect none would pass merely
    // because they looked too early.
    StepSeconds(1);
    EXPECT_EQ(HasLog("Show update dialog"), c.notice);
    EXPECT_EQ(Find("UpdateAvailbleDialog") != nullptr, c.notice);
    // Both keys are missing at the start, so their presence shows that the notice path wrote them.
    // A version that is not newer must leave them unwritten.
    EXPECT_EQ(PlayerPrefs::HasKey(PrefKeys::enableUpdateDialog), c.notice);
    EXPECT_EQ(PlayerPrefs::HasKey(PrefKeys::nextadsinUpdateDialog), c.notice);
    if (c.notice) {
        GameObject* notice = Find("UpdateAvailbleDialog");
        ASSERT_NE(notice->transform().parent(), nullptr);
        EXPECT_EQ(&notice->transform().parent()->gameObject(), Find("Canvas"));
    }
}

// "Older" is 9 because that tells a comparison of numbers from one of text: as text "9" sorts
// after "15" and would open the notice. "NotANumber" is kept as the document's code but opens
// nothing.
INSTANTIATE_TEST_SUITE_P(Cases, FeedsVersion,
                         ::testing::Values(VersionCase{"EqualToTheBuild", "15", false, true},
                                           VersionCase{"OneGreater", "16", true, true},
                                           VersionCase{"Older", "9", false, true},
                                           VersionCase{"NotANumber", "sixteen", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Feeds, AVersionDocumentWithoutVCodeIsFetchedAgainEverySecond) {
    server.Set(kVersionPath, Json(R"({"price": "0"})"));
    OpenHome();
    NetworkOn();
    // Three lines mean three rounds of the loop. The document counts as done after the first, yet
    // the code stays empty, and it is the empty code that keeps the loop going.
    ASSERT_TRUE(AwaitLog("Prefs Version : ", 3));
    EXPECT_TRUE(dl().isPriceJsonDone);
    EXPECT_EQ(dl().jsonVersionCode, "");
    EXPECT_GE(server.Hits(kVersionPath), 3);
    EXPECT_EQ(Find("UpdateAvailbleDialog"), nullptr);
}

TEST_F(Feeds, AVersionTakenStopsTheVersionLoop) {
    server.Set(kVersionPath, Version("15"));
    OpenHome();
    NetworkOn();
    ASSERT_TRUE(AwaitLog("Prefs Version : "));
    // Lets a request already on its way reach the server before the count is taken; otherwise it
    // could land between the two readings and look like a new fetch.
    StepSeconds(3);
    const int hits = server.Hits(kVersionPath);
    StepSeconds(3);
    EXPECT_EQ(server.Hits(kVersionPath), hits);
    EXPECT_FALSE(dl().IsInvoking("InvokeForShopPriceJson"));
}

TEST_F(Feeds, TheNoticeWaitsForHomeThenForNoSettingsNoAppsListAndNoPrivacyPage) {
    server.Set(kVersionPath, Version("16"));
    ASSERT_TRUE(LoadScene("Map"));
    Step(2);
    NetworkOn();
    // This line is logged when the newer version is found, not when the notice is on screen. Here
    // it comes on the map, where the notice has to stay pending.
    ASSERT_TRUE(AwaitLog("Show update dialog"));
    StepSeconds(2);
    EXPECT_EQ(Find("UpdateAvailbleDialog"), nullptr) << "not on the map";

    ASSERT_TRUE(LoadScene("Home"));
    // Both dialogs are opened before another frame runs, so the notice finds the home screen
    // already covered when it next checks.
    dl().Dialod_Setting();
    dl().Dialod_OurApp();
    StepSeconds(1);
    ASSERT_NE(Find("Setting"), nullptr);
    ASSERT_NE(Find("OurApps"), nullptr);
    EXPECT_EQ(Find("UpdateAvailbleDialog"), nullptr) << "the settings are open";

    // The settings go first while the apps list stays: the notice now waits for the list.
    engine::Destroy(Find("Setting"));
    StepSeconds(1);
    EXPECT_EQ(Find("UpdateAvailbleDialog"), nullptr) << "the apps list is open";
    // This line comes with the check of the day, so its absence shows that the notice is still
    // held by the open dialogs and has not been turned down for being too soon.
    EXPECT_FALSE(HasLog("CurrentTime : "));

    // The privacy page opened meanwhile holds the notice too: the apps list goes under it, and
    // the notice waits until the page is closed.
    dl().Dialog_PrivacyPolicy();
    Step(2);
    ASSERT_NE(Find("pravicypolicyDialog"), nullptr);
    engine::Destroy(Find("OurApps"));
    StepSeconds(1);
    EXPECT_EQ(Find("OurApps"), nullptr);
    EXPECT_EQ(Find("UpdateAvailbleDialog"), nullptr) << "the privacy page is open";

    Back();  // closes the privacy page
    StepSeconds(0.6f);
    EXPECT_EQ(Find("pravicypolicyDialog"), nullptr);
    EXPECT_NE(Find("UpdateAvailbleDialog"), nullptr);
    EXPECT_TRUE(HasLog("ServerTime : "));
    EXPECT_TRUE(HasLog("NextTime : "));
}

TEST_F(Feeds, WithinADayNoSecondNoticeAfterADayAgain) {
    server.Set(kVersionPath, Version("16"));
    OpenHome();
    NetworkOn();
    ASSERT_TRUE(Await([this] { return Find("UpdateAvailbleDialog") != nullptr; }, "the first notice"));
    Step();
    const int shownAt = PlayerPrefs::GetInt(PrefKeys::ServerDateTimeUpdateDialog);
    // The clock includes the game time that passed until the notice came up, so the moment is
    // known only roughly.
    EXPECT_NEAR(shownAt, kClockBase, 30);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::nextadsinUpdateDialog), shownAt + 86400);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::enableUpdateDialog), 1);

    struct Run {
        int64_t offset;  // clock moved by, s
        bool notice;
    };
    // The first notice was stored between 1700000000 and 1700000030, so the next is due between
    // 1700086400 and 1700086430. The second run starts at 1700086280, leaving two minutes for its
    // own game time. The third starts at 1700086460, past the latest due moment.
    for (Run run : {Run{3600, false}, Run{86400 - 120, false}, Run{86400 + 60, true}}) {
        clockOffset = run.offset;
        // The preferences outlive the restart and carry the due moment over. A run that shows no
        // notice must leave that moment alone; if the second run moved it on by a day, the third
        // would show nothing.
        ASSERT_TRUE(Restart());
        OpenHome();
        NetworkOn();
        // The log may still hold lines from an earlier run, so the wait is for one more than are
        // there now.
        size_t before = CountLog("CurrentTime : ");
        ASSERT_TRUE(AwaitLog("CurrentTime : ", before + 1));
        Step(2);
        EXPECT_EQ(Find("UpdateAvailbleDialog") != nullptr, run.notice) << "clock moved by " << run.offset << " s";
    }
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::nextadsinUpdateDialog),
              PlayerPrefs::GetInt(PrefKeys::ServerDateTimeUpdateDialog) + 86400);
    EXPECT_GE(PlayerPrefs::GetInt(PrefKeys::ServerDateTimeUpdateDialog), shownAt + 86400);
}

TEST_F(Feeds, UpdateOpensTheStorePageAndClosesLaterFadesOutBothPostpone) {
    std::vector<std::string> opened;
    platform::UrlOpener::SetHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    OpenHome();
    for (const char* button : {"OnUpdatebtnUpdateDialog", "OnlaterbtnUpdateDialog"}) {
        // Sets the due moment far in the past on both passes, so the check below proves that this
        // opening wrote it anew and does not read what the first pass left.
        PlayerPrefs::SetInt(PrefKeys::nextadsinUpdateDialog, 0);
        dl().Dialog_UpdateApp();
        StepSeconds(0.6f);
        ASSERT_NE(Find("UpdateAvailbleDialog"), nullptr);
        EXPECT_GT(PlayerPrefs::GetInt(PrefKeys::nextadsinUpdateDialog), kClockBase + 86000) << button;
        ASSERT_TRUE(Tap(button));
        // Later plays a closing animation: after 0.15 s the dialog is still there with its first
        // child shrunk, and 0.4 s further on it is gone. The update button is checked just for the
        // end state.
        if (std::string(button) == "OnlaterbtnUpdateDialog") {
            StepSeconds(0.15f);
            ASSERT_NE(Find("UpdateAvailbleDialog"), nullptr) << "it fades out first";
            EXPECT_LT(Find("UpdateAvailbleDialog")->transform().GetChild(0)->localScale().x, 1.0f);
        }
        StepSeconds(0.4f);
        EXPECT_EQ(Find("UpdateAvailbleDialog"), nullptr) << button;
    }
    ASSERT_EQ(opened.size(), 1u) << "only update opens the store";
    // The loader's own store address carries the language suffix, unlike the address used for the
    // app's entry in the list.
    EXPECT_EQ(opened[0], std::string(kOwnStore) + "&hl=en");
}

TEST_F(Feeds, ASecondNoticeReplacesTheFirst) {
    OpenHome();
    dl().Dialog_UpdateApp();
    Step();
    dl().Dialog_UpdateApp();
    Step(2);
    // Counted among the canvas's children because Find returns one object and would hide a second
    // notice lying over the first.
    int count = 0;
    engine::Transform& canvas = Find("Canvas")->transform();
    for (size_t i = 0; i < canvas.childCount(); ++i)
        count += canvas.GetChild(i)->gameObject().name == "UpdateAvailbleDialog" ? 1 : 0;
    EXPECT_EQ(count, 1);
}

// --- the app list and the apps dialog -------------------------------------------------------------

struct PackageCase {
    const char* name;
    const char* url;
    const char* package;
};
void PrintTo(const PackageCase& c, std::ostream* os) { *os << c.name; }

// PackageOf is static and works on the string alone, so these cases run without the game or a
// server.
class FeedsPackage : public ::testing::TestWithParam<PackageCase> {};

TEST_P(FeedsPackage, IsThePartAfterTheFirstEqualsSign) {
    EXPECT_EQ(DialogLoader::PackageOf(GetParam().url), GetParam().package);
}

// The address is cut at its equals signs and the second piece is taken. In
// "id=com.kestrune.quiverfall&hl=en" that piece ends at the second sign and so keeps "&hl".
// Without a sign, or with nothing after it, the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeedsPackage,
    ::testing::Values(PackageCase{"LastKey", "https://s/details?id=com.kestrune.quiverfall", "com.kestrune.quiverfall"},
                      PackageCase{"FollowedByLanguage", "https://s/details?id=com.kestrune.quiverfall&hl=en",
                                  "com.kestrune.quiverfall&hl"},
                      PackageCase{"NoEqualsSign", "https://s/quiverfall", ""},
                      PackageCase{"EmptyValue", "https://s/details?id=", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Feeds, AListOfOnlyThisAppIsTakenEmptyShowsNoAppsAndIsFetchedAgain) {
    server.Set(kListPath, Json(List({App("Quiverfall", "this game", "", kOwnStore)})));
    OpenHome();
    NetworkOn();
    ASSERT_TRUE(Await([] { return DialogLoader::_instance->isOurAppJsonDone; }, "the app list"));
    EXPECT_TRUE(dl().arrlstOurApps.empty());
    EXPECT_EQ(dl().responseCode, "200");
    const int hits = server.Hits(kListPath);
    // Two more and not one, because a request may have been on its way when the count was read.
    // The done flag is already set here, so it is the empty list that keeps the loop fetching.
    ASSERT_TRUE(Await([&] { return server.Hits(kListPath) >= hits + 2; }, "the list fetched again"));

    ASSERT_TRUE(Tap("OurApp"));
    Step(2);
    OurApps* apps = Get<OurApps>("OurApps");
    ASSERT_NE(apps, nullptr);
    ASSERT_NE(apps->msz, nullptr);
    EXPECT_TRUE(apps->msz->gameObject().activeSelf());
    EXPECT_EQ(apps->msz->text, "No apps available now");
    EXPECT_EQ(apps->content->transform().childCount(), 0u);
}

TEST_F(Feeds, WithoutNetworkTheAppsListAsksToCheckTheConnection) {
    OpenHome();
    ASSERT_TRUE(Tap("OurApp"));
    Step(2);
    OurApps* apps = Get<OurApps>("OurApps");
    ASSERT_NE(apps, nullptr);
    // The list is as empty as in the test before, but there the network was up. The text depends
    // on the network, not just on the missing entries.
    EXPECT_EQ(apps->msz->text, "Check your internet connection and retry");
    EXPECT_EQ(apps->content->transform().childCount(), 0u);
}

TEST_F(Feeds, EntriesKeepTheOrderLoseThisAppAndTheirLineBreakTags) {
    server.Set(kListPath, Json(List({App("Self", "x", "", kOwnStore),
                                     App("Self with language", "stays", "", std::string(kOwnStore) + "&hl=en"),
                                     App("Sling", "Aim<br/>true<br/>", "", "https://store/details?id=com.other.sling"),
                                     App("Web", "no query", "", "https://example.org/web")})));
    OpenHome();
    NetworkOn();
    ASSERT_TRUE(Await([] { return DialogLoader::_instance->isOurAppJsonDone; }, "the app list"));
    ASSERT_EQ(dl().arrlstOurApps.size(), 3u);
    // There is one picture slot for each entry that was kept, even where the entry names no
    // picture, so both vectors can share an index.
    EXPECT_EQ(dl().appSprites.size(), 3u);

    ASSERT_TRUE(Tap("OurApp"));
    Step(2);
    OurApps* apps = Get<OurApps>("OurApps");
    ASSERT_NE(apps, nullptr);
    EXPECT_FALSE(apps->msz->gameObject().activeSelf());
    engine::Transform& content = apps->content->transform();
    ASSERT_EQ(content.childCount(), 3u);
    const char* titles[] = {"Self with language", "Sling", "Web"};
    // The line break tags are dropped without a space in their place, so "Aim<br/>true<br/>"
    // becomes "Aimtrue".
    const char* descs[] = {"stays", "Aimtrue", "no query"};
    for (size_t i = 0; i < 3; ++i) {
        GameObject& entry = content.GetChild(i)->gameObject();
        EXPECT_EQ(entry.name, std::to_string(i));
        auto* data = entry.GetComponent<OurAppDataManager>();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->title->text, titles[i]);
        EXPECT_EQ(data->description->text, descs[i]);
        // The index runs over the list after this app was removed. Counting from the list as sent
        // would pair every entry with its neighbour's address.
        EXPECT_EQ(data->appUrl, dl().arrlstOurApps[i].redirect_url);
    }
    EXPECT_GT(content.GetChild(0)->localPosition().y, content.GetChild(1)->localPosition().y) << "a column, first on top";
}

TEST_F(Feeds, APictureDownloadedBeforeFadesInOneDownloadedByTheEntryShowsAtOnce) {
    server.Set("/early.png", Picture(4, 3));
    server.Set("/late.png", Status(500));  // not there until the list is opened
    server.Set(kListPath, Json(List({App("Early", "e", server.Url("/early.png"), "https://s/d?id=com.a"),
                                     App("Late", "l", server.Url("/late.png"), "https://s/d?id=com.b")})));
    OpenHome();
    NetworkOn();
    ASSERT_TRUE(Await([] { return DialogLoader::_instance->isOurAppJsonDone; }, "the app list"));
    ASSERT_TRUE(Await([&] { return dl().appSprites.size() == 2 && dl().appSprites[0] != nullptr; }, "the first picture"));
    // Waits until the loader's own attempt has failed. Only then may the reply change, or the
    // loader could fetch the good picture itself and leave nothing for the entry to download.
    ASSERT_TRUE(AwaitLog("could not be downloaded: HTTP 500"));
    EXPECT_EQ(dl().appSprites[1], nullptr);
    EXPECT_EQ(dl().appSprites[0]->width, 4);

    server.Set("/late.png", Picture(5, 2));
    ASSERT_TRUE(Tap("OurApp"));
    // One frame is enough to build the entries and leaves the fade of the first picture
    // unfinished, which the alpha check below needs.
    Step();
    OurApps* apps = Get<OurApps>("OurApps");
    ASSERT_NE(apps, nullptr);
    ASSERT_EQ(apps->content->transform().childCount(), 2u);
    auto* early = apps->content->transform().GetChild(0)->gameObject().GetComponent<OurAppDataManager>();
    auto* late = apps->content->transform().GetChild(1)->gameObject().GetComponent<OurAppDataManager>();
    EXPECT_TRUE(early->appImage->hasPicture());
    EXPECT_LT(early->appImage->color.a, 1.0f) << "fading in";
    EXPECT_FALSE(late->appImage->hasPicture());
    ASSERT_TRUE(Await([&] { return late->appImage->hasPicture(); }, "the entry's own picture"));
    EXPECT_FLOAT_EQ(late->appImage->color.a, 1.0f) << "at once";
    StepSeconds(0.8f);
    EXPECT_FLOAT_EQ(early->appImage->color.a, 1.0f);
    EXPECT_EQ(dl().appSprites[1], nullptr) << "the entry keeps its picture to itself";
}

TEST_F(Feeds, AHugePictureIsRefusedAndTheEntryStaysWithoutOne) {
    // 1100 x 1000 is 1100000 pixels against a budget of 1048576. The picture itself is whole and
    // valid, so its size is the reason for the refusal.
    server.Set("/huge.png", Picture(1100, 1000));  // over the icon budget of 1024 x 1024 pixels
    server.Set(kListPath, Json(List({App("Poster", "p", server.Url("/huge.png"), "https://s/d?id=com.a")})));
    OpenHome();
    NetworkOn();
    ASSERT_TRUE(AwaitLog("could not be downloaded: The picture cannot be read"));
    EXPECT_EQ(dl().appSprites.at(0), nullptr);
}

TEST_F(Feeds, OpenAppOpensTheStorePageOfTheEntry) {
    std::vector<std::string> opened;
    platform::UrlOpener::SetHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    server.Set(kListPath, Json(List({App("Sling", "s", "", "https://store/details?id=com.other.sling")})));
    OpenHome();
    NetworkOn();
    ASSERT_TRUE(Await([] { return !DialogLoader::_instance->arrlstOurApps.empty(); }, "the app list"));
    ASSERT_TRUE(Tap("OurApp"));
    // Gives the dialog time to finish opening before the tap.
    StepSeconds(0.6f);
    ASSERT_TRUE(Tap("OpenApp"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://store/details?id=com.other.sling");
}

// --- failures: logged, retried, and the frames go on ----------------------------------------------

struct FailureCase {
    const char* name;
    // Served on both paths, so the version loop and the list loop meet the same fault. It is not
    // used when refused is set.
    Reply reply;
    // A part of the expected log line. It may stop before the reason where that varies.
    const char* logged;
    bool refused = false;  // no server listens at the feeds' address
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FeedsFailure : public Feeds, public ::testing::WithParamInterface<FailureCase> {};

// A port nothing listens on: bound once to learn a free one, then let go.
std::string RefusingBase() {
    testsupport::LocalServer gone;
    gone.Start();
    return gone.Base();
}

// Each fault is logged with its reason and retried while the frames go on, none of them made slow
// by the network; once the server answers properly both documents are taken.
TEST_P(FeedsFailure, IsLoggedRetriedAndRecoveredFrom) {
    const FailureCase& c = GetParam();
    server.Set(kVersionPath, c.reply);
    server.Set(kListPath, c.reply);
    OpenHome();
    // A body past the cap is told by the cap, not the clock: it gets a budget in which even a slow
    // machine (the ARM64 build under emulation takes over a second) receives the first 256 KB.
    dl().feedTimeoutSeconds = c.reply.streamBytes > 0 ? 10 : 1;
    if (c.refused) {
        // The port is free again once RefusingBase returns. The addresses are changed on the
        // loader after Home is open, as the base in the options was set before.
        const std::string base = RefusingBase();
        dl().shopPriceAndroidJson_URL = base + kVersionPath;
        dl().ourAppJson_URL = base + kListPath;
    }
    engine::HttpClient::ResetFrameMeter();
    NetworkOn();
    const uint64_t framesBefore = framesRun();
    // Both loops log the same text, so four lines alone do not show that each one retried; the hit
    // counts below settle that. In the redirect loop the version path also collects the followed
    // redirects, while the list path gets one hit per attempt.
    ASSERT_TRUE(AwaitLog(c.logged, 4));
    if (!c.refused) {
        ASSERT_TRUE(Await([&] { return server.Hits(kVersionPath) >= 3 && server.Hits(kListPath) >= 3; }, "retries"));
    }
    EXPECT_GT(framesRun(), framesBefore + 60) << "the frames went on while the transfers failed";
    EXPECT_FALSE(dl().isPriceJsonDone);
    EXPECT_FALSE(dl().isOurAppJsonDone);
    EXPECT_TRUE(dl().jsonVersionCode.empty());
    EXPECT_TRUE(dl().arrlstOurApps.empty());
    // The late and the dripping reply carry version 16, so one that was wrongly accepted would
    // show up here as a notice.
    EXPECT_EQ(Find("UpdateAvailbleDialog"), nullptr);
    EXPECT_FALSE(engine().quitRequested());

    // Healthy again.
    server.Set(kVersionPath, Version("15"));
    server.Set(kListPath, Json(List({App("Sling", "s", "", "https://s/d?id=com.other.sling")})));
    // The refused case pointed these elsewhere, so they have to lead back to the server before
    // recovery is possible.
    dl().shopPriceAndroidJson_URL = server.Url(kVersionPath);
    dl().ourAppJson_URL = server.Url(kListPath);
    ASSERT_TRUE(Await([] { return !dl().jsonVersionCode.empty() && !dl().arrlstOurApps.empty(); }, "both documents", 30));
    EXPECT_EQ(dl().jsonVersionCode, "15");
    ExpectNoSlowFrame();
}

Reply Late() {
    Reply r = Version("16");
    // Three seconds against the one-second limit the test sets, so the client has given up well
    // before the answer is due.
    r.delayMs = 3000;
    return r;
}
Reply Endless(bool announced = false) {
    Reply r;
    // 52428800 bytes, far past the client's cap. With the length announced the client can refuse
    // from the headers; without it, it has to notice while the body comes in. Both must end in the
    // same logged reason.
    r.streamBytes = size_t(50) << 20;
    r.announceLength = announced;
    return r;
}
Reply Drip() {
    Reply r = Version("16");
    // The server waits before each byte, so bytes would go out at about 1, 2 and 3 s, and then it
    // drops the answer. The client's limit of one second ends the transfer before a document is
    // complete.
    r.dripMs = 1000;
    return r;
}
Reply Redirect(const std::string& to) {
    Reply r = Status(302);
    r.location = to;
    return r;
}

// The broken document is well formed up to its end, where the array and the object are never
// closed. The redirect loop leads back to the version path by a relative address, so it also
// covers resolving one against the server.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeedsFailure,
    ::testing::Values(FailureCase{"ServerError", Status(500), "There was an error getting the data: HTTP 500"},
                      FailureCase{"PastTheTimeOut", Late(), "There was an error getting the data: The request timed out"},
                      FailureCase{"BrokenJson", Json(R"({"vCode": "16", "arrlstOurApps": [)"), "is not valid JSON"},
                      FailureCase{"FiftyMegabyteBody", Endless(),
                                  "There was an error getting the data: The response is larger than"},
                      FailureCase{"FiftyMegabytesAnnounced", Endless(true),
                                  "There was an error getting the data: The response is larger than"},
                      FailureCase{"AByteASecond", Drip(), "There was an error getting the data: The request timed out"},
                      FailureCase{"Refused", Reply(), "There was an error getting the data: ", true},
                      FailureCase{"RedirectLoop", Redirect(kVersionPath), "There was an error getting the data: Too many redirects"},
                      FailureCase{"RedirectToFile", Redirect("file:///etc/passwd"),
                                  "There was an error getting the data: Only http and https"},
                      FailureCase{"RedirectToFtp", Redirect("ftp://127.0.0.1:1/x"),
                                  "There was an error getting the data: Only http and https"}),
    [](const auto& info) { return std::string(info.param.name); });

// Pictures of the app list that cannot be shown: the entry stays without one, and the frames are
// not held up by them.
struct PictureCase {
    const char* name;
    std::string bytes;
};
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class FeedsBadPicture : public Feeds, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(FeedsBadPicture, IsRefusedAndTheEntryStaysWithoutOne) {
    // Taken just for its image/png type; the body is replaced by the case's bytes, so the refusal
    // has to come from the content.
    Reply picture = Picture(1, 1);
    picture.body = GetParam().bytes;
    server.Set("/p.png", picture);
    server.Set(kListPath, Json(List({App("Poster", "p", server.Url("/p.png"), "https://s/d?id=com.a")})));
    OpenHome();
    engine::HttpClient::ResetFrameMeter();
    NetworkOn();
    ASSERT_TRUE(AwaitLog("could not be downloaded: The picture cannot be read"));
    EXPECT_EQ(dl().appSprites.at(0), nullptr);
    ExpectNoSlowFrame();
}

// The first case is a header that declares 400000000 pixels with no picture data behind it, so it
// must be refused from its dimensions. The second starts as a valid PNG and breaks off halfway.
INSTANTIATE_TEST_SUITE_P(Cases, FeedsBadPicture,
                         ::testing::Values(PictureCase{"TwentyThousandSquare", nettest::PngHeaderOnly(20000, 20000)},
                                           PictureCase{"CutInHalf", nettest::EncodePng(64, 64).substr(0, nettest::EncodePng(64, 64).size() / 2)},
                                           PictureCase{"NotAPicture", "<html>502 Bad Gateway</html>"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A server that comes and goes, and a network that does: every failure is retried, and the first
// whole answer after them is taken.
TEST_F(Feeds, AServerAndANetworkThatFlipBetweenUpAndDownAreRecoveredFrom) {
    OpenHome();
    dl().feedTimeoutSeconds = 1;
    engine::HttpClient::ResetFrameMeter();
    NetworkOn();
    for (int flip = 0; flip < 3; ++flip) {
        server.Set(kVersionPath, Status(503));
        server.Set(kListPath, Status(503));
        // The count is a total, so it rises by two per round: 2, 4, then 6 lines. That makes each
        // round wait until the log has caught up with it before the network drops.
        ASSERT_TRUE(AwaitLog("There was an error getting the data: HTTP 503", size_t(2 * flip + 2)));
        platform::Reachability::Force(false);
        StepSeconds(1.5f);
        EXPECT_FALSE(dl().isInternetAvailbale);
        NetworkOn();
    }
    server.Set(kVersionPath, Version("15"));
    server.Set(kListPath, Json(List({App("Sling", "s", "", "https://s/d?id=com.other.sling")})));
    ASSERT_TRUE(Await([] { return !dl().jsonVersionCode.empty() && !dl().arrlstOurApps.empty(); }, "both documents", 30));
    // The flag is sampled once a second, the documents may come sooner.
    EXPECT_TRUE(Await([] { return dl().isInternetAvailbale; }, "the network flag", 3));
    ExpectNoSlowFrame();
}

TEST_F(Feeds, AnAppListWithoutItsMembersIsIgnoredAndFetchedAgain) {
    // The array is there but responseCode is not, and one missing member is enough to reject the
    // document. An empty array together with a code is taken and sets the done flag.
    server.Set(kListPath, Json(R"({"arrlstOurApps": []})"));
    OpenHome();
    NetworkOn();
    ASSERT_TRUE(AwaitLog("The app list has no responseCode or no arrlstOurApps", 3));
    EXPECT_FALSE(dl().isOurAppJsonDone);
}

// --- the time conversions -------------------------------------------------------------------------

class UnixTime : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        hadTz_ = old != nullptr;
        // Copied into a string because the pointer from getenv may no longer be valid after
        // setenv.
        if (old) oldTz_ = old;
        setenv("TZ", GetParam(), 1);
        tzset();
    }
    void TearDown() override {
        // An unset TZ and an empty one mean different zones, so a variable that was not there is
        // removed and not set to an empty string.
        if (hadTz_)
            setenv("TZ", oldTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool hadTz_ = false;
    std::string oldTz_;
};

TEST_P(UnixTime, IsTheSameInEveryTimeZone) {
    using DT = DialogLoader::DateTime;
    EXPECT_EQ(DialogLoader::DateTimeToUnixTimestamp(DT{}), 0) << "the epoch";
    EXPECT_EQ(DialogLoader::UnixTimeStampToDateTime(0), DT{});
    EXPECT_EQ(DialogLoader::DateTimeToUnixTimestamp(DialogLoader::UnixTimeStampToDateTime(1700000000)), 1700000000);
    EXPECT_EQ(DialogLoader::DateTimeToUnixTimestamp(DT(std::chrono::milliseconds(-1500))), -1) << "toward zero";
    // 2000-01-01 00:00:00 on the local wall clock: the stored value is that moment in UTC seconds.
    std::tm local{};
    // tm_year counts from 1900, so 100 is the year 2000, and the month stays 0 for January. The -1
    // leaves it to mktime to find out whether daylight saving applies.
    local.tm_year = 100;
    local.tm_mday = 1;
    local.tm_isdst = -1;
    const std::time_t utc = std::mktime(&local);
    EXPECT_EQ(DialogLoader::DateTimeToUnixTimestamp(std::chrono::system_clock::from_time_t(utc)), int32_t(utc));
    // 946684800 is that midnight in UTC. For "JST-9" local midnight comes nine hours earlier, at
    // 946652400, so the difference is -32400 and tm_gmtoff is 32400. The sign in a TZ string is
    // the reverse of the offset. This guards against a zone that did not take effect, with which
    // the checks above would prove nothing.
    EXPECT_EQ(utc - 946684800, -local.tm_gmtoff) << "the zone " << GetParam() << " is in force";
}

INSTANTIATE_TEST_SUITE_P(Zones, UnixTime, ::testing::Values("UTC0", "JST-9", "EST5EDT"),
                         [](const auto& info) { return qf::CaseName(info.param); });

// --- the address opener and the update notification ------------------------------------------------

struct UrlCase {
    const char* name;
    const char* url;
    bool opened;
};
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }

// The fixture shares its name with platform::UrlOpener, so the tests here write the platform one
// with its namespace.
class UrlOpener : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlOpener, OpensOnlyWebAndMailAddresses) {
    std::vector<std::string> seen;
    platform::UrlOpener::SetHandler([&](const std::string& url) {
        seen.push_back(url);
        return true;
    });
    EXPECT_EQ(platform::OpenURL(GetParam().url), GetParam().opened);
    // A refused address must not reach the handler at all; a false result alone would not show
    // that.
    EXPECT_EQ(seen.size(), GetParam().opened ? 1u : 0u);
    // The handler refers to the local vector and this fixture has no TearDown that clears it.
    platform::UrlOpener::SetHandler({});
}

// The scheme is matched without regard to case. A line break inside the address gets it refused
// even though its scheme is allowed.
INSTANTIATE_TEST_SUITE_P(Cases, UrlOpener,
                         ::testing::Values(UrlCase{"Https", "https://play.google.com/store/apps/details?id=a", true},
                                           UrlCase{"Http", "http://example.org/", true},
                                           UrlCase{"UpperCaseScheme", "HTTPS://example.org/", true},
                                           UrlCase{"Mail", "mailto:someone@example.org", true},
                                           UrlCase{"File", "file:///etc/passwd", false},
                                           UrlCase{"Script", "javascript:alert(1)", false},
                                           UrlCase{"Intent", "intent://scan/#Intent;end", false},
                                           UrlCase{"NoScheme", "example.org/page", false},
                                           UrlCase{"Empty", "", false},
                                           UrlCase{"LineBreak", "https://example.org/\n--x", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Feeds, TheUpdateNotificationsActionOpensTheStoreAndClearsTheNotifications) {
    std::vector<std::string> opened;
    platform::UrlOpener::SetHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    OpenHome();
    dl().OneTimeWithActions();
    ASSERT_EQ(platform::LocalNotification::Pending(), 1);
    EXPECT_TRUE(HasLog("Update available"));
    ASSERT_TRUE(platform::LocalNotification::TapAction("update"));
    EXPECT_TRUE(HasLog("IDentifire : update"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], dl().appUrl_android);
    EXPECT_EQ(platform::LocalNotification::Pending(), 0);

    // Called directly because the tap above has already cleared the notification, so there is no
    // action left to tap.
    dl().OnAction("dismiss");
    EXPECT_TRUE(HasLog("IDentifire : dismiss"));
    EXPECT_EQ(opened.size(), 1u) << "only update opens the store";
}

}  // namespace
