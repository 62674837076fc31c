// Opening addresses: which schemes reach the system's handler (a recording handler here, never
// a browser) and which are refused and logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/UrlOpener.h"

namespace {

// Sends addresses through OpenURL with a recording handler in place of the system's, and checks
// both its return value and what reached the handler. An accepted address must arrive exactly once
// and unaltered; a refused one must leave the record empty and a line in the log. SchemeOf, which
// reads the scheme from an address, is tested directly at the end.
struct UrlCase {
    const char* name;
    std::string url;
    bool opened;
};
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }

class UrlOpening : public ::testing::TestWithParam<UrlCase> {
protected:
    void SetUp() override {
        // The handler is static state shared by all tests, and this lambda captures the current
        // fixture. It returns true so that OpenURL can report success for the accepted rows.
        platform::UrlOpener::SetHandler([this](const std::string& url) {
            seen.push_back(url);
            return true;
        });
    }
    // GoogleTest destroys the fixture after each test, so the handler holding its pointer has to
    // be replaced before then.
    void TearDown() override { platform::UrlOpener::SetHandler({}); }
    std::vector<std::string> seen;
};

TEST_P(UrlOpening, OnlyWebAndMailAddressesReachTheHandler) {
    const UrlCase& c = GetParam();
    // Taken before the call so that the log search below starts here; otherwise the same message
    // from an earlier refused case could satisfy it.
    size_t lines = engine::Log::LineCount();
    EXPECT_EQ(platform::OpenURL(c.url), c.opened);
    if (c.opened) {
        // Stops the test when nothing was recorded, since seen[0] would then read past the end.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], c.url);
    } else {
        EXPECT_TRUE(seen.empty()) << "a refused address never reaches the handler";
        EXPECT_TRUE(engine::Log::Contains("Not opening an address that is not http, https or mailto", lines))
            << "the refusal is logged";
    }
}

// An allowed scheme alone is not enough: "https:" and "http:/example.org" are refused, as are
// addresses with a space or line break. "https-evil:" shows that the whole scheme has to match,
// not just its beginning.
INSTANTIATE_TEST_SUITE_P(
    , UrlOpening,
    ::testing::Values(UrlCase{"Https", "https://play.google.com/store/apps/details?id=com.kestrune.quiverfall&hl=en", true},
                      UrlCase{"Http", "http://127.0.0.1:8080/page", true},
                      UrlCase{"UpperCaseScheme", "HTTPS://example.org/", true},
                      UrlCase{"Mailto", "mailto:help@example.org%20?subject=Feedback%20For%20Quiverfall", true},
                      UrlCase{"Javascript", "javascript:alert(1)", false},
                      UrlCase{"JavascriptMixedCase", "JaVaScRiPt:alert(document.cookie)", false},
                      UrlCase{"File", "file:///etc/passwd", false},
                      UrlCase{"Data", "data:text/html,<script>alert(1)</script>", false},
                      UrlCase{"Intent", "intent://scan/#Intent;scheme=zxing;end", false},
                      UrlCase{"NoScheme", "www.example.org", false},
                      UrlCase{"Empty", "", false},
                      UrlCase{"SchemeOnly", "https:", false},
                      UrlCase{"NoHost", "http:/example.org", false},
                      UrlCase{"LeadingSpace", " https://example.org", false},
                      UrlCase{"SpaceInside", "https://example.org/a b", false},
                      UrlCase{"LineBreakInside", "https://example.org/\nfile:///etc/passwd", false},
                      UrlCase{"LookAlikeScheme", "https-evil:example.org", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UrlScheme, IsReadInLowerCaseAndOnlyWhenWellFormed) {
    EXPECT_EQ(platform::UrlOpener::SchemeOf("HTTPS://x"), "https");
    EXPECT_EQ(platform::UrlOpener::SchemeOf("mailto:a@b"), "mailto");
    // Without a colon there is no scheme, and the answer is an empty string; an empty name before
    // the colon or a leading digit, as below, gives the same.
    EXPECT_EQ(platform::UrlOpener::SchemeOf("no scheme here"), "");
    EXPECT_EQ(platform::UrlOpener::SchemeOf(":x"), "");
    EXPECT_EQ(platform::UrlOpener::SchemeOf("1http://x"), "");
}

}  // namespace
