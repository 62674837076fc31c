// Records filled from JSON by member names: missing members, wrong types, arrays of records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/JsonRecord.h"

namespace {
using engine::JsonRecord;
using engine::Log;

// Checks how JSON text is turned into plain structs. A record names its members in a fields
// method, and JsonRecord::Read goes through it to fill whatever the text holds, descending into
// nested records and arrays. The returned summary says whether the text was readable, which
// top-level members it had and how many values were of the wrong type. Problems go to the shared
// log, which the fixture clears before each test so that the checks on logged text see only their
// own lines.
struct AppInfo {
    std::string title;
    std::string desc;
    std::string img_url;
    std::string redirect_url;
    void fields(JsonRecord& r) {
        r("title", title);
        r("desc", desc);
        r("img_url", img_url);
        r("redirect_url", redirect_url);
    }
};

struct AppList {
    std::string responseCode;
    std::vector<AppInfo> arrlstOurApps;
    void fields(JsonRecord& r) {
        // The string is the JSON key and is not tied to the C++ name, so renaming a member leaves
        // the data format unchanged as long as the string stays.
        r("responseCode", responseCode);
        r("arrlstOurApps", arrlstOurApps);
    }
};

// Has one member of each kind the tests need: numbers, a flag, text, arrays of plain values and a
// nested record.
struct Mixed {
    // The plain types need starting values, since a member that is absent or of the wrong type
    // must read as zero or false afterwards.
    int count = 0;
    float ratio = 0;
    bool flag = false;
    std::string name;
    std::vector<int> levels;
    std::vector<std::string> tags;
    AppInfo featured;
    void fields(JsonRecord& r) {
        r("count", count);
        r("ratio", ratio);
        r("flag", flag);
        r("name", name);
        r("levels", levels);
        r("tags", tags);
        r("featured", featured);
    }
};

class JsonRecordTest : public ::testing::Test {
protected:
    // The log is shared by the whole program, so lines left by an earlier test would upset the
    // line count and the text searches. Echo is off because these tests cause errors on purpose,
    // and the destructor turns it on again.
    JsonRecordTest() {
        Log::SetEcho(false);
        Log::ClearCapture();
    }
    ~JsonRecordTest() override { Log::SetEcho(true); }
};

TEST_F(JsonRecordTest, FillsListedMembersAndLeavesMissingOnesEmpty) {
    AppList list;
    auto read = JsonRecord::Read(R"({"responseCode": "1", "extra": {"ignored": true},
        "arrlstOurApps": [{"title": "Bow", "img_url": "http://x/a.png"},
                          {"title": "Sling", "desc": "d", "redirect_url": "store?id=a.b"}]})",
                                 list, "app list");
    ASSERT_TRUE(read.ok);
    EXPECT_TRUE(read.Has("responseCode"));
    EXPECT_TRUE(read.Has("extra")) << "present members are listed even when the record ignores them";
    EXPECT_FALSE(read.Has("missing"));
    EXPECT_EQ(read.wrongTypes, 0);
    EXPECT_EQ(list.responseCode, "1");
    ASSERT_EQ(list.arrlstOurApps.size(), 2u);
    EXPECT_EQ(list.arrlstOurApps[0].title, "Bow");
    EXPECT_EQ(list.arrlstOurApps[0].img_url, "http://x/a.png");
    EXPECT_EQ(list.arrlstOurApps[0].desc, "");
    EXPECT_EQ(list.arrlstOurApps[1].title, "Sling");
    EXPECT_EQ(list.arrlstOurApps[1].redirect_url, "store?id=a.b");
    EXPECT_EQ(list.arrlstOurApps[1].img_url, "");
    // Neither the unknown member nor the missing ones count as problems, so nothing is logged.
    EXPECT_EQ(Log::LineCount(), 0u);
}

// An absent array and an empty one both leave the vector empty; only Has tells them apart.
TEST_F(JsonRecordTest, MissingArrayStaysEmptyAndIsReportedAbsent) {
    AppList list;
    auto read = JsonRecord::Read(R"({"responseCode": "7"})", list);
    ASSERT_TRUE(read.ok);
    EXPECT_FALSE(read.Has("arrlstOurApps"));
    EXPECT_TRUE(list.arrlstOurApps.empty());
    EXPECT_EQ(list.responseCode, "7");
}

TEST_F(JsonRecordTest, WrongTypesAreLoggedLeftEmptyAndDoNotStopTheRest) {
    Mixed m;
    // Every other member has the wrong type; each right one after a wrong one must still be read.
    auto read = JsonRecord::Read(R"({"count": "three", "ratio": 0.5, "flag": 1, "name": "ok",
        "levels": [1, "two"], "tags": ["a", "b"], "featured": ["not", "an", "object"]})",
                                 m, "mixed");
    ASSERT_TRUE(read.ok);
    // The four are count, flag, levels and featured. The number 1 is not accepted as a flag, and
    // levels counts once for its one bad element.
    EXPECT_EQ(read.wrongTypes, 4);
    EXPECT_EQ(m.count, 0);
    EXPECT_FLOAT_EQ(m.ratio, 0.5f);
    EXPECT_FALSE(m.flag);
    EXPECT_EQ(m.name, "ok");
    EXPECT_TRUE(m.levels.empty()) << "an array with one bad element is left empty as a whole";
    EXPECT_EQ(m.tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(m.featured.title, "");
    EXPECT_TRUE(Log::Contains("JSON record: mixed: count: expected a whole number"));
    EXPECT_TRUE(Log::Contains("mixed: levels[1]"));
    EXPECT_TRUE(Log::Contains("mixed: featured: expected an object"));
}

// 3.0 has no fraction and is read as 3, while 3.5 is refused rather than rounded, which leaves the
// starting 0.
TEST_F(JsonRecordTest, WholeNumbersAcceptIntegralFloatsOnly) {
    Mixed a, b;
    JsonRecord::Read(R"({"count": 3.0})", a);
    JsonRecord::Read(R"({"count": 3.5})", b);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(b.count, 0);
}

TEST_F(JsonRecordTest, BadElementsOfARecordArrayStayEmptyInPlace) {
    AppList list;
    auto read = JsonRecord::Read(R"({"arrlstOurApps": [{"title": "A"}, 5, {"title": 9, "desc": "kept"}]})", list,
                                 "app list");
    ASSERT_TRUE(read.ok);
    // The bare 5 is one and the numeric title is the other. Unlike an array of plain values, an
    // array of records is not emptied by a bad element: all three places stay, so positions still
    // match the JSON, and the third record keeps its desc.
    EXPECT_EQ(read.wrongTypes, 2);
    ASSERT_EQ(list.arrlstOurApps.size(), 3u);
    EXPECT_EQ(list.arrlstOurApps[0].title, "A");
    EXPECT_EQ(list.arrlstOurApps[1].title, "");
    EXPECT_EQ(list.arrlstOurApps[2].title, "");
    EXPECT_EQ(list.arrlstOurApps[2].desc, "kept");
    EXPECT_TRUE(Log::Contains("app list: arrlstOurApps[1]: expected an object"));
    EXPECT_TRUE(Log::Contains("app list: arrlstOurApps[2].title: expected a string"));
}

// A single object is not taken as an array of one, and the member after it is still read.
TEST_F(JsonRecordTest, RecordArrayOfTheWrongTypeKeepsNoEntries) {
    AppList list;
    auto read = JsonRecord::Read(R"({"arrlstOurApps": {"title": "A"}, "responseCode": "1"})", list);
    EXPECT_EQ(read.wrongTypes, 1);
    EXPECT_TRUE(list.arrlstOurApps.empty());
    EXPECT_EQ(list.responseCode, "1");
}

struct UnreadableCase {
    const char* name;
    const char* text;
    // Text that some log line must contain.
    const char* logged;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class JsonUnreadable : public JsonRecordTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(JsonUnreadable, NothingIsReadAndTheReasonIsLogged) {
    AppList list;
    // A value set beforehand shows that the record is left untouched, which an empty one could not
    // prove. The truncated case has a complete responseCode before the cut, so filling members
    // while still parsing would be noticed here.
    list.responseCode = "before";
    auto read = JsonRecord::Read(GetParam().text, list, "feed");
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.members.empty());
    EXPECT_EQ(list.responseCode, "before");
    // The first log line is shown on failure, but it is asked for only when there is one.
    EXPECT_TRUE(Log::Contains(GetParam().logged)) << (Log::LineCount() ? Log::LineAt(0) : "no log line");
}

// Two reasons are kept apart: text that does not parse at all, and valid JSON whose outermost
// value is an array or a string instead of an object.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonUnreadable,
    ::testing::Values(UnreadableCase{"Empty", "", "feed is not valid JSON"},
                      UnreadableCase{"Html", "<html>502 Bad Gateway</html>", "feed is not valid JSON"},
                      UnreadableCase{"Truncated", R"({"responseCode": "1", "arrlstOurApps": [{)",
                                     "feed is not valid JSON"},
                      UnreadableCase{"Array", R"([{"responseCode": "1"}])", "feed is not a JSON object"},
                      UnreadableCase{"String", R"("text")", "feed is not a JSON object"}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });

}  // namespace
