// The outward links from the home screen and the settings dialog: rate, share, feedback and the
// privacy policy screen. Addresses are caught by a recording URL handler (no browser starts);
// the privacy page comes from a local server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "PageServer.h"
#include "dialogs/DialogLoader.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "online/PrivacyPolicyWebView.h"
#include "online/ShareLinks.h"
#include "platform/AppFolders.h"
#include "platform/Device.h"
#include "platform/ShareSheet.h"
#include "platform/UrlOpener.h"
#include "platform/WebViewObject.h"
#include "support/SceneFixture.h"

namespace {
using engine::GameObject;

// The feedback tests compare this byte for byte, including the encoded space in front of the
// question mark, so any change in how ShareLinks builds the link shows up here.
constexpr const char* kFeedbackLink = "mailto:support@kestrune.com%20?subject=Feedback%20For%20Quiverfall";
// Serves as both the address the rate buttons open on a phone and the tail of the shared text, so
// a new store address is changed here once for both.
constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=com.kestrune.quiverfall&hl=en";

// Runs the real scenes but swaps the two ways out of the game, the URL opener and the share sheet,
// for lambdas that append to opened and shared. Tests tap a button, step the game's time past the
// button's wait and then look at those two lists.
class Links : public qf::SceneFixture {
protected:
    // The base fixture comes up first and the handlers go in after it. Both capture this, so they
    // must not outlive the test object; TearDown takes them out again.
    void SetUp() override {
        SceneFixture::SetUp();
        platform::UrlOpener::SetHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        platform::ShareSheet::SetHandler([this](const std::string& title, const std::string& text) {
            shared.push_back(title + "|" + text);
            return true;
        });
    }
    // The handlers and the platform override are set through static functions and would carry over
    // into the next test of the same process. They are cleared while the fixture still stands, and
    // the base class is torn down last.
    void TearDown() override {
        platform::UrlOpener::SetHandler({});
        platform::ShareSheet::SetHandler({});
        platform::Device::OverridePlatform(std::nullopt);
        SceneFixture::TearDown();
    }
    // An ASSERT in a helper like this ends only the helper, not the test that called it. After a
    // failed load the test goes on, so the first failure in the output is the one to read.
    void OpenHome() {
        ASSERT_TRUE(LoadScene("Home"));
        Step(2);
        ASSERT_NE(DialogLoader::_instance, nullptr);
    }
    // The settings dialog where its link buttons show: on the map.
    void OpenMapSettings() {
        ASSERT_TRUE(LoadScene("Map"));
        Step(2);
        ASSERT_NE(DialogLoader::_instance, nullptr);
        DialogLoader::_instance->Dialod_Setting();
        StepSeconds(0.5f);
        ASSERT_NE(Find("Setting"), nullptr);
    }
    // Frames with the wall clock running, for what waits on the local server.
    bool RunUntilReal(const std::function<bool()>& done, double seconds = 20) {
        // The deadline is in wall-clock time because the server answers in real time, while Step
        // moves the game one frame. The condition is tested before the clock, so one that already
        // holds passes without a step. With the 2 ms sleep per round, the default 20 s allows at
        // most about 10,000 frames. A timeout is a non-fatal failure plus false, which is why
        // callers wrap the call in ASSERT_TRUE.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) {
                ADD_FAILURE() << "not done within " << seconds << " s of wall-clock time";
                return false;
            }
            Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Button taps the sound player has played so far.
    size_t Taps() const {
        // Adds up every matching record the null backend holds, so the number only means something
        // as a difference between two calls. It needs the null audio backend to be the current
        // one.
        size_t n = 0;
        for (const auto& r : engine::AudioSystem::Current()->nullBackend()->records()) n += r.clip == "buttonTap";
        return n;
    }

    // Filled in the order the calls arrive, so tests can check the sequence as well as the
    // content. Entries in shared have the form title, a bar, then the text.
    std::vector<std::string> opened;
    std::vector<std::string> shared;
};

// The address keeps its @ and + as they are, while ?, = and & turn into %3F, %3D and %26. The only
// bare question mark left is the one that starts the subject.
TEST(FeedbackLink, IsTheSupportAddressWithTheEncodedSubject) {
    EXPECT_EQ(ShareLinks::FeedbackLink("support@kestrune.com"), kFeedbackLink);
    EXPECT_EQ(ShareLinks::FeedbackLink("a+b@example.org"), "mailto:a+b@example.org%20?subject=Feedback%20For%20Quiverfall");
    // Text that would start a second header or break out of the address is encoded.
    EXPECT_EQ(ShareLinks::FeedbackLink("x@y.org?cc=z@w.org&body=hi"),
              "mailto:x@y.org%3Fcc%3Dz@w.org%26body%3Dhi%20?subject=Feedback%20For%20Quiverfall");
}

TEST(PercentEncoding, KeepsOnlyUnreservedBytes) {
    EXPECT_EQ(ShareLinks::PercentEncode("a-b._~Z9"), "a-b._~Z9");
    // Carriage return and line feed become %0D%0A, so no line break survives into a link. The
    // percent sign itself becomes %25, which means that encoding a text twice changes it again.
    EXPECT_EQ(ShareLinks::PercentEncode("a b\r\n%&="), "a%20b%0D%0A%25%26%3D");
    // Encoding works on bytes, not characters: this one letter is two bytes in UTF-8, C3 and A9,
    // and gives two escapes.
    EXPECT_EQ(ShareLinks::PercentEncode("\u00e9"), "%C3%A9");
    // Unlike PercentEncode, this leaves the slashes, the question mark and the equals sign alone
    // and replaces only spaces, one escape for each, so a double space gives %20%20.
    EXPECT_EQ(ShareLinks::SpacesEncoded("http://h/a b  c?x=1 2"), "http://h/a%20b%20%20c?x=1%202");
}

// One row per button: where it sits, the link it opens (none: nothing opens).
struct LinkCase {
    const char* name;
    bool settings;       // the settings dialog's button (on the map), else the home screen's
    bool phone;          // run as on Android
    const char* button;
    std::string url;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LinkCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkButtons : public Links, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkButtons, OpenTheirLinkAfterTheTapSoundsWait) {
    const LinkCase& c = GetParam();
    // Set before the scene loads, so that anything reading the platform during loading sees the
    // phone too. TearDown removes it.
    if (c.phone) platform::Device::OverridePlatform("Android");
    if (c.settings)
        OpenMapSettings();
    else
        OpenHome();
    // Taken after the screen is open, so a tap sound made on the way there is not counted.
    size_t taps = Taps();
    ASSERT_TRUE(Tap(c.button));
    EXPECT_TRUE(opened.empty()) << "the link waits a moment after the tap";
    EXPECT_EQ(Taps(), taps + 1) << "the tap sound plays at once, once";
    StepSeconds(0.7f);
    // Rows without a link go through the same 0.7 s wait, so a link that opened late would be
    // caught as well.
    if (c.url.empty()) {
        EXPECT_TRUE(opened.empty());
    } else {
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], c.url);
    }
    if (!c.phone) {
        EXPECT_TRUE(shared.empty()) << "no share sheet on the desktop";
    }
}

// The prefix is left empty, so a row is reported under the suite's own name followed by the row's
// name; the names must therefore be unique and free of spaces. The rate button has a desktop and a
// phone row for each screen because the same tap opens nothing on one and the store page on the
// other. Sharing on a phone goes to the share sheet and has its own test.
INSTANTIATE_TEST_SUITE_P(, LinkButtons,
                         ::testing::Values(LinkCase{"HomeFeedback", false, false, "Feedback", kFeedbackLink},
                                           LinkCase{"HomeRate", false, false, "rate", ""},
                                           LinkCase{"HomeRateOnAPhone", false, true, "rate", kStorePage},
                                           LinkCase{"HomeShare", false, false, "OnShareClicked", ""},
                                           LinkCase{"SettingsFeedback", true, false, "Feedback", kFeedbackLink},
                                           LinkCase{"SettingsRate", true, false, "rate", ""},
                                           LinkCase{"SettingsRateOnAPhone", true, true, "rate", kStorePage},
                                           LinkCase{"SettingsShare", true, false, "share", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Links, ShareOnTheDesktopDoesNothingAfterTheWait) {
    OpenHome();
    GameObject* canvas = Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    // Dialogs are added as children of the canvas, so an unchanged count after the wait means that
    // none was opened.
    auto children = canvas->transform().childCount();
    ASSERT_TRUE(Tap("OnShareClicked"));
    // Counted after the tap, so whatever the tap itself logs is left out. The full second that
    // follows is twice the half-second wait of the share button.
    size_t lines = LogSince().size();
    StepSeconds(1);
    EXPECT_EQ(LogSince().size(), lines) << "nothing is logged after the tap";
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(shared.empty());
    EXPECT_EQ(canvas->transform().childCount(), children) << "no dialog opened";
}

TEST_F(Links, ShareOnAPhoneOffersTheShareTextWithTheStorePage) {
    platform::Device::OverridePlatform("Android");
    OpenHome();
    ASSERT_TRUE(Tap("OnShareClicked"));
    // The two steps bracket the wait: 0.3 s is before the half second, and 0.3 + 0.4 = 0.7 s is
    // after it.
    StepSeconds(0.3f);
    EXPECT_TRUE(shared.empty()) << "the share sheet waits half a second";
    StepSeconds(0.4f);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0], std::string("Share|Quiverfall\nMake you concentration power strong by playing Quiverfall game "
                                     "with different types of challenge.\nAvailable at ") + kStorePage);
}

TEST_F(Links, TheAddressesAreSettingsOfTheDialogManager) {
    platform::Device::OverridePlatform("Android");
    OpenHome();
    // The addresses can only be changed once the scene has created the instance. That the new
    // values are the ones opened shows the buttons read them when tapped, not when the scene
    // loads.
    DialogLoader* dl = DialogLoader::_instance;
    dl->feedbackMail = "help@example.org";
    dl->appUrl_android = "https://store.example.org/details?id=x";
    ASSERT_TRUE(Tap("Feedback"));
    StepSeconds(0.3f);
    ASSERT_TRUE(Tap("rate"));
    StepSeconds(0.3f);
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:help@example.org%20?subject=Feedback%20For%20Quiverfall",
                                                "https://store.example.org/details?id=x"}));
}

TEST_F(Links, AStoreAddressWithAnotherSchemeIsRefused) {
    platform::UrlOpener::SetHandler({});  // the refusal comes before any handler
    platform::Device::OverridePlatform("Android");
    OpenHome();
    // The recording handler goes back in before the tap. An empty list then means the address
    // never reached a handler, not that there was no handler to record it.
    platform::UrlOpener::SetHandler([this](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    DialogLoader::_instance->appUrl_android = "javascript:alert(1)";
    ASSERT_TRUE(Tap("rate"));
    StepSeconds(0.3f);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(HasLog("Not opening an address that is not http, https or mailto: javascript:alert(1)"));
}

TEST_F(Links, ClosingTheSettingsBeforeTheWaitEndsTheLink) {
    OpenMapSettings();
    ASSERT_TRUE(Tap("rate"));
    engine::Destroy(Find("Setting"));
    StepSeconds(0.5f);
    EXPECT_TRUE(opened.empty()) << "the routine ran on the settings dialog, which is gone";
}

// --- the privacy policy screen --------------------------------------------------------------

TEST_F(Links, PrivacyWithoutNetworkShowsTheNoConnectionPanelAndNoWebView) {
    OpenHome();
    ASSERT_TRUE(Tap("Privacy"));
    StepSeconds(0.2f);
    GameObject* screen = Find("pravicypolicyDialog");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(&screen->transform().parent()->gameObject(), Find("Canvas"));
    EXPECT_EQ(Find(PrivacyPolicyWebView::kWebViewName), nullptr) << "no web view without a network";
    GameObject* panel = Find("connectionPanel");
    ASSERT_NE(panel, nullptr) << "the no-connection panel is shown";
    // Gives the panel time to settle before its final look is measured: backdrop at 0.7 opacity,
    // and its first child, the message box, at full scale.
    StepSeconds(0.4f);
    auto* backdrop = panel->GetComponent<engine::Image>();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_NEAR(backdrop->color.a, 0.7f, 1e-3f);
    EXPECT_NEAR(panel->transform().GetChild(0)->localScale().x, 1.0f, 1e-3f);

    // Leaving takes two steps: close removes only the message panel, and back then removes the
    // screen under it.
    ASSERT_TRUE(Tap("close"));
    StepSeconds(0.4f);
    EXPECT_EQ(Find("connectionPanel"), nullptr) << "close hides the message";
    ASSERT_NE(Find("pravicypolicyDialog"), nullptr) << "the screen stays until back";
    ASSERT_TRUE(Tap("back"));
    Step(2);
    EXPECT_EQ(Find("pravicypolicyDialog"), nullptr);
}

// The same fixture with the network switched on and a page server on this machine, so the privacy
// screen takes its online path and makes a web view.
class PrivacyOnline : public Links {
protected:
    void Configure(app::Options& options) override { options.network = "on"; }
    // Home, with the policy's address on the local server, and the screen opened.
    void OpenPrivacy(const std::string& path) {
        OpenHome();
        Step(2);  // the network sample has run
        ASSERT_TRUE(DialogLoader::_instance->isInternetAvailbale);
        // Has to be replaced before the tap, because the screen starts loading as soon as it
        // opens. From here on the request goes to the local server.
        DialogLoader::_instance->privacyPolicy_URL = server.Url(path);
        ASSERT_TRUE(Tap("Privacy"));
        StepSeconds(0.2f);
        ASSERT_NE(Find("pravicypolicyDialog"), nullptr);
    }
    // Looks the object up again on each call and gives null when there is none, so after the
    // screen has been closed and reopened it returns the new view.
    platform::WebViewObject* View() {
        GameObject* go = Find(PrivacyPolicyWebView::kWebViewName);
        return go ? go->GetComponent<platform::WebViewObject>() : nullptr;
    }
    // Being a member, it exists before SetUp runs, so a derived fixture can already ask for its
    // address in Configure. It is destroyed only after TearDown, when the scene no longer needs
    // it.
    qf::PageServer server;
};

TEST_F(PrivacyOnline, ThePageLoadsWithItsHeaderAndShowsItsTextWithoutScripts) {
    OpenPrivacy("/privacy_policy.php");
    platform::WebViewObject* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Find("connectionPanel"), nullptr);
    EXPECT_TRUE(HasLog("Go Here"));
    const std::string url = server.Url("/privacy_policy.php");
    EXPECT_TRUE(HasLog("CallOnStarted[" + url + "]"));
    // The start is logged within the frames already stepped, but the loaded message depends on the
    // server's answer and needs the wall clock.
    ASSERT_TRUE(RunUntilReal([&] { return HasLog("CallOnLoaded[" + url + "]"); }));
    EXPECT_EQ(server.lastPrivacyHeader(), "Custom Header") << "the custom header reaches the server";
    EXPECT_EQ(server.lastUserAgent(), platform::WebViewObject::kDefaultUserAgent);
    // Compared whole, so the blank line between paragraphs and the bullets in front of the list
    // lines are part of what the web view must produce.
    EXPECT_EQ(view->pageText(),
              "Privacy Policy\n\nWe keep no personal data.\n\n\u2022 No accounts\n\u2022 No tracking\n\n"
              "Questions: support@example.org & friends");
    EXPECT_EQ(view->pageText().find("SCRIPT RAN"), std::string::npos);
    EXPECT_TRUE(HasLog("WebView: script evaluation is not supported")) << "the user-agent script is not run";
    EXPECT_FALSE(HasLog("CallOnError["));
    EXPECT_FALSE(HasLog("CallFromJS[")) << "no script, no message from it";
}

TEST_F(PrivacyOnline, AnAddressWithSpacesIsLoadedWithPercentTwenty) {
    // The path is given with a plain space. The start message, the loaded message and the target
    // the server received must all show it as %20.
    OpenPrivacy("/android/privacy/quiverfall/privacy policy.php");
    const std::string sent = server.Url("/android/privacy/quiverfall/privacy%20policy.php");
    EXPECT_TRUE(HasLog("CallOnStarted[" + sent + "]"));
    ASSERT_TRUE(RunUntilReal([&] { return HasLog("CallOnLoaded[" + sent + "]"); }));
    EXPECT_EQ(server.lastTarget(), "/android/privacy/quiverfall/privacy%20policy.php");
}

// The policy lives on the feeds server: a run pointed at a local one reads it there and asks no
// other address.
class PrivacyOnFeedsServer : public PrivacyOnline {
protected:
    void Configure(app::Options& options) override {
        // Calling the parent first keeps the network on; without it the screen would show the
        // no-connection panel and load nothing.
        PrivacyOnline::Configure(options);
        options.feedsBase = server.Url("/");
    }
};

TEST_F(PrivacyOnFeedsServer, ThePageComesFromTheFeedsServer) {
    OpenHome();
    Step(2);
    const std::string url = server.Url("/android/privacy/quiverfall/privacy_policy.php");
    // Unlike OpenPrivacy, this test never writes the address itself. It checks that the dialog
    // manager already derived it from the feeds base given in the options.
    EXPECT_EQ(DialogLoader::_instance->privacyPolicy_URL, url);
    ASSERT_TRUE(Tap("Privacy"));
    StepSeconds(0.2f);
    ASSERT_TRUE(RunUntilReal([&] { return HasLog("CallOnLoaded[" + url + "]"); }));
    EXPECT_EQ(server.lastTarget(), "/android/privacy/quiverfall/privacy_policy.php");
    EXPECT_FALSE(HasLog("CallOnError["));
}

TEST_F(PrivacyOnline, AnErrorStatusIsReportedAsAnError) {
    OpenPrivacy("/gone");
    // The error is awaited first, so the check that nothing was reported as loaded is made after
    // the answer has come in.
    ASSERT_TRUE(RunUntilReal([&] { return HasLog("CallOnError["); }));
    EXPECT_FALSE(HasLog("CallOnLoaded["));
    ASSERT_NE(View(), nullptr);
    EXPECT_NE(View()->pageText().find("404"), std::string::npos) << "the screen says what went wrong";
}

TEST_F(PrivacyOnline, TheWebViewSitsInsideItsMarginsAboveTheGame) {
    OpenPrivacy("/privacy_policy.php");
    platform::WebViewObject* view = View();
    ASSERT_NE(view, nullptr);
    Step(2);
    auto* page = Find("WebViewPage");
    ASSERT_NE(page, nullptr);
    // With y pointing up, the page runs from x = 10 to width - 10 and from y = 0 to height - 100.
    // On a 1280 by 720 screen that is 10 to 1270 and 0 to 620, which leaves the top strip free for
    // the back button.
    engine::UiRect r = page->GetComponent<engine::RectTransform>()->ScreenBounds();
    const float w = float(engine().screenWidth), h = float(engine().screenHeight);
    EXPECT_NEAR(r.x, 10, 0.5f);
    EXPECT_NEAR(r.x + r.width, w - 10, 0.5f);
    EXPECT_NEAR(r.y, 0, 0.5f) << "bottom margin 0 (y up)";
    EXPECT_NEAR(r.y + r.height, h - 100, 0.5f) << "top margin 100";
    EXPECT_GT(view->gameObject().GetComponent<engine::Canvas>()->sortOrder, 0);
    EXPECT_TRUE(Tap("back")) << "the back button stays above the web view's top edge";
    Step(2);
    EXPECT_EQ(Find("pravicypolicyDialog"), nullptr);
    EXPECT_EQ(Find(PrivacyPolicyWebView::kWebViewName), nullptr);
}

TEST_F(PrivacyOnline, BackWhileThePageLoadsRemovesTheWebViewAndTheScreen) {
    OpenPrivacy("/hold");
    ASSERT_NE(View(), nullptr);
    // Waits until the request has reached the server, so that back is tapped in the middle of a
    // load and not before it began.
    ASSERT_TRUE(RunUntilReal([&] { return server.requests() > 0; }));
    ASSERT_TRUE(Tap("back"));
    Step(2);
    EXPECT_EQ(Find("pravicypolicyDialog"), nullptr);
    EXPECT_EQ(Find(PrivacyPolicyWebView::kWebViewName), nullptr);
    StepSeconds(0.5f);
    EXPECT_FALSE(HasLog("CallOnLoaded[")) << "nothing arrives for a web view that is gone";
}

TEST_F(PrivacyOnline, EveryOpeningMakesANewWebView) {
    OpenPrivacy("/privacy_policy.php");
    platform::WebViewObject* first = View();
    ASSERT_NE(first, nullptr);
    // A Ref turns false when its object is destroyed. Comparing raw pointers would prove nothing,
    // since a new view may be given the same memory address.
    engine::Ref<platform::WebViewObject> firstRef(first);
    ASSERT_TRUE(Tap("back"));
    Step(2);
    EXPECT_FALSE(firstRef);
    ASSERT_TRUE(Tap("Privacy"));
    StepSeconds(0.2f);
    ASSERT_NE(View(), nullptr);
    ASSERT_TRUE(RunUntilReal([&] { return CountLog("CallOnLoaded[") >= 1; }));
}

// --- a privacy page shipped with the game ----------------------------------------------------

class ShippedPrivacy : public PrivacyOnline {
protected:
    void SetUp() override {
        PrivacyOnline::SetUp();
        // A folder named after the prefs file stands in for the game's folders. It is emptied
        // first, so files left by an interrupted run cannot pass for fresh copies.
        root = std::filesystem::path(prefsPath()).replace_extension(".privacy");
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data");
        platform::AppFolders::OverridePersistentData((root / "data").string());
    }
    void TearDown() override {
        platform::AppFolders::OverrideStreamingAssets(std::nullopt);
        platform::AppFolders::OverridePersistentData(std::nullopt);
        // With an error code, remove_all does not throw, so a folder that cannot be deleted does
        // not stop the base TearDown from running.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        PrivacyOnline::TearDown();
    }
    void OpenShipped(const std::string& url) {
        OpenHome();
        Step(2);
        ASSERT_TRUE(DialogLoader::_instance->isInternetAvailbale);
        DialogLoader::_instance->privacyPolicy_URL = url;
        ASSERT_TRUE(Tap("Privacy"));
        StepSeconds(0.2f);
        ASSERT_NE(View(), nullptr);
    }
    // Makes the parent folders as needed and writes in binary mode, so the bytes on disk are
    // exactly those given and no line ending is translated.
    static void Put(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, so a copy that was never made shows
    // up as a mismatch with its non-empty source.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::filesystem::path root;
};

TEST_F(ShippedPrivacy, TheGamesOwnPageIsCopiedIntoItsFolderAndShownFromThere) {
    OpenShipped("privacy_policy.html");
    const std::filesystem::path copy = root / "data" / "privacy_policy.html";
    EXPECT_TRUE(HasLog("CallOnLoaded[file://" + copy.string() + "]"));
    EXPECT_EQ(Read(copy), Read(std::string(QF_RESOURCE_DIR) + "/StreamingAssets/privacy_policy.html"));
    // Calling rfind with position 0 can only match at the start, so a result of 0 means "begins
    // with". The web view tests below use the same idiom.
    EXPECT_EQ(View()->pageText().rfind("Privacy Policy\n\n", 0), 0u) << View()->pageText();
    EXPECT_FALSE(HasLog("CallOnError["));
    EXPECT_FALSE(HasLog("Go Here")) << "not a web address";
}

TEST_F(ShippedPrivacy, ThePicturesAndScriptsGoFirstAndStaleCopiesAreReplaced) {
    platform::AppFolders::OverrideStreamingAssets((root / "shipped").string());
    // The length is given because the text contains a zero byte; without it the string would end
    // after three bytes and the copy would not be tested on binary data.
    Put(root / "shipped" / "policy" / "privacy policy.jpg", std::string("\xff\xd8\xff\0jpg", 7));
    Put(root / "shipped" / "policy" / "privacy policy.js", "var shipped = 1;");
    Put(root / "shipped" / "policy" / "privacy policy.html", "<p>Shipped words</p>");
    Put(root / "data" / "policy" / "privacy policy.html", "<p>Stale words</p>");
    OpenShipped("policy/privacy policy.html");
    for (const char* ext : {".jpg", ".js", ".html"}) {
        const std::string name = std::string("policy/privacy policy") + ext;
        EXPECT_EQ(Read(root / "data" / name), Read(root / "shipped" / name)) << ext;
    }
    // The log shows the order of the copies. The page comes last, so its picture and script are
    // already in place when it is shown.
    std::vector<std::string> order;
    for (const std::string& line : LogSince())
        if (line.find("URL : ") != std::string::npos) order.push_back(line.substr(line.find("URL : ")));
    EXPECT_EQ(order, (std::vector<std::string>{"URL : policy/privacy policy.jpg", "URL : policy/privacy policy.js",
                                               "URL : policy/privacy policy.html"}));
    EXPECT_TRUE(HasLog("SRC : " + (root / "shipped" / "policy" / "privacy policy.js").string()));
    EXPECT_TRUE(HasLog("dst : " + (root / "data" / "policy" / "privacy policy.js").string()));
    // On disk the name keeps its space; only the file address handed to the web view carries %20.
    EXPECT_TRUE(HasLog("CallOnLoaded[file://" + (root / "data" / "policy").string() + "/privacy%20policy.html]"));
    EXPECT_EQ(View()->pageText(), "Shipped words");
}

// Names that would reach outside the two folders touch no file and show an error.
TEST_F(ShippedPrivacy, NamesLeavingTheFoldersAreRefused) {
    platform::AppFolders::OverrideStreamingAssets((root / "shipped").string());
    Put(root / "shipped" / "ok.html", "<p>fine</p>");
    // Lies beside both the shipped and the data folder, so a single step up from either one would
    // reach it.
    Put(root / "outside.html", "<p>outside</p>");
    // The names cover steps to the parent, also behind a harmless first folder, an absolute path,
    // a backslash, a drive prefix and a trailing line break. "./ok.html" would land on a page that
    // exists inside the folder and is still refused: the form of the name decides, not where it
    // ends up.
    for (const std::string url : {"../outside.html", "/etc/hostname.html", "ok/../../outside.html", "..\\outside.html",
                                  "c:outside.html", "./ok.html", "ok.html\n", ""}) {
        SCOPED_TRACE(url);
        // The log keeps growing from one name to the next, so each round looks only at the lines
        // added since this point.
        const size_t from = LogSince().size();
        OpenShipped(url);
        auto logged = [&](const std::string& text) {
            const std::vector<std::string> lines = LogSince();
            return std::any_of(lines.begin() + long(from), lines.end(),
                               [&](const std::string& line) { return line.find(text) != std::string::npos; });
        };
        EXPECT_FALSE(logged("CallOnLoaded["));
        EXPECT_TRUE(logged("CallOnError["));
        EXPECT_FALSE(logged("SRC : ")) << "no file was read";
    }
    // Neither direction may touch anything: the outside file keeps its content, and no copy has
    // appeared in the data folder.
    EXPECT_EQ(Read(root / "outside.html"), "<p>outside</p>");
    EXPECT_TRUE(std::filesystem::is_empty(root / "data"));
}

// --- the web view itself -------------------------------------------------------------------

class WebView : public PrivacyOnline {
protected:
    // A web view as the privacy screen makes one, its callbacks written down.
    platform::WebViewObject* Make() {
        // Needs a loaded scene, so tests call OpenHome first. The callbacks are in place before
        // any load, and events lists what they report in order, each entry starting with error,
        // started or loaded.
        GameObject* go = GameObject::Create("TestWebView");
        auto* view = go->AddComponent<platform::WebViewObject>();
        platform::WebViewObject::Callbacks cb;
        cb.onError = [this](const std::string& e) { events.push_back("error " + e); };
        cb.onStarted = [this](const std::string& u) { events.push_back("started " + u); };
        cb.onLoaded = [this](const std::string& u) { events.push_back("loaded " + u); };
        view->Init(std::move(cb));
        view->SetVisibility(true);
        return view;
    }
    std::string WriteTempPage(const std::string& html) {
        // The name is the same on each call within a test, so a second page overwrites the first.
        std::string path = prefsPath() + ".page.html";
        std::ofstream(path) << html;
        pages.push_back(path);
        return path;
    }
    void TearDown() override {
        for (auto& p : pages) std::remove(p.c_str());
        PrivacyOnline::TearDown();
    }
    std::vector<std::string> events;
    std::vector<std::string> pages;
};

TEST_F(WebView, ATimeOutReportsAnError) {
    OpenHome();
    platform::WebViewObject* view = Make();
    // Set before the load starts and far below the 20 s limit of RunUntilReal, so the view's own
    // timeout is what ends the wait.
    view->totalTimeoutMs = 300;
    view->LoadURL(server.Url("/hold"));
    ASSERT_TRUE(RunUntilReal([&] { return events.size() >= 2; }));
    EXPECT_EQ(events[0], "started " + server.Url("/hold"));
    EXPECT_EQ(events[1].rfind("error ", 0), 0u) << events[1];
    EXPECT_FALSE(view->loading());
}

TEST_F(WebView, RefusesAddressesThatAreNotWebPagesWithoutFetching) {
    OpenHome();
    platform::WebViewObject* view = Make();
    for (const char* url : {"javascript:alert(1)", "data:text/html,<p>x</p>", "ftp://127.0.0.1/x"}) {
        events.clear();
        view->LoadURL(url);
        // Checked without stepping a frame: the refusal arrives during LoadURL itself, and it is
        // the only event, so no start is reported for such an address.
        ASSERT_EQ(events.size(), 1u) << url;
        EXPECT_EQ(events[0].rfind("error refused to load", 0), 0u) << events[0];
    }
    StepSeconds(0.2f);
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(WebView, AnotherLoadReplacesTheOneUnderWay) {
    OpenHome();
    platform::WebViewObject* view = Make();
    view->LoadURL(server.Url("/hold"));
    view->LoadURL(server.Url("/privacy_policy.php"));
    // The second load begins while the first is still held by the server. Loading ends only with
    // the page that replaced it, and the dropped request must not surface as an error.
    ASSERT_TRUE(RunUntilReal([&] { return !view->loading(); }));
    EXPECT_EQ(events.back(), "loaded " + server.Url("/privacy_policy.php"));
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("error", 0) == 0; }),
              0);
    EXPECT_EQ(view->pageText().rfind("Privacy Policy", 0), 0u);
}

TEST_F(WebView, ScriptEvaluationIsLoggedAsUnsupported) {
    OpenHome();
    platform::WebViewObject* view = Make();
    view->EvaluateJS("document.body.innerHTML = 'changed';");
    // HasLog matches part of a line, so it is enough to give the beginning of the script that was
    // not run.
    EXPECT_TRUE(HasLog("WebView: script evaluation is not supported in this web view; not run: document.body"));
}

TEST_F(WebView, ALongPageScrollsInsideTheView) {
    OpenHome();
    platform::WebViewObject* view = Make();
    // The order is left, top, right, bottom, with the same values the privacy screen's page is
    // measured against above.
    view->SetMargins(10, 100, 10, 0);
    view->LoadURL(server.Url("/privacy_policy.php"));
    ASSERT_TRUE(RunUntilReal([&] { return !view->loading(); }));
    Step(2);
    // These two are measured again after the second load, so the view has to refill the same
    // objects and not build new ones.
    auto* content = Find("WebViewContent")->GetComponent<engine::RectTransform>();
    auto* viewport = Find("WebViewViewport")->GetComponent<engine::RectTransform>();
    EXPECT_LT(content->rect().height, viewport->rect().height) << "a short page fits";
    // Many paragraphs: taller than the view, and the view scrolls from the top.
    std::string many;
    for (int i = 0; i < 80; ++i) many += "<p>Paragraph " + std::to_string(i) + " of the policy.</p>";
    // A file page needs no server, so two frames are enough for loading and layout, without the
    // wall clock.
    view->LoadURL("file://" + WriteTempPage(many));
    Step(2);
    EXPECT_GT(content->rect().height, viewport->rect().height * 2);
    ASSERT_NE(view->scrollView(), nullptr);
    // The normalized position runs from 1 at the top to 0 at the bottom, so a new page has to
    // start at 1.
    EXPECT_NEAR(view->scrollView()->verticalNormalizedPosition(), 1.0f, 1e-3f) << "the top is shown first";
}

}  // namespace
