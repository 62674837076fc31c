// Reading component fields and object keys from template files: every kind of value, and the
// errors a broken file gives (the file and the place named, nothing created, null returned).
#include <functional>
#include <nlohmann/json.hpp>

#include "ResourceFixture.h"
#include "engine/core/Transform.h"
#include "support/CaseName.h"

namespace restest {
namespace {
using namespace engine;

// A template whose root carries one Probe with the given fields (JSON members, no braces).
std::string ProbeTemplate(const std::string& members) {
    // The comma before the fields is added only when there are some, because JSON refuses a
    // trailing comma: no members gives { "type": "Probe" }, and "i": -7 gives { "type": "Probe",
    // "i": -7 }.
    return "{ \"name\": \"P\", \"components\": [ { \"type\": \"Probe\"" + (members.empty() ? "" : ", " + members) +
           " } ] }";
}

// The tolerance is absolute, which suits values around 1 such as colour channels: 128 / 255 is
// about 0.50196 and has no exact binary form, so == would hang on how the reader rounds.
bool Near(float a, float b) { return std::abs(a - b) < 1e-5f; }
bool Near(const glm::quat& a, const glm::quat& b) {
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < 1e-5f;  // q and -q are the same rotation
}

// One row of the table below: members goes through ProbeTemplate into a file, and ok judges the
// Probe built from it. The labels become test names through CaseName, so they must stay distinct;
// GoogleTest refuses duplicate names in a suite.
struct FieldCase {
    const char* label;
    const char* members;
    // Gets the whole component instead of one value, so a row can check several fields at once, as
    // "absent" does with i, f and s.
    std::function<bool(const Probe&)> ok;
};
// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// FieldCase; without it a failing row would be printed as raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.label; }

// Each row runs as a test of its own through ResourceTest's SetUp, with a new engine and an empty
// folder, which is why all rows can write the same file name.
class FieldRead : public ResourceTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldRead, ValueLandsInTheField) {
    const FieldCase& fc = GetParam();
    Write("T/probe.json", ProbeTemplate(fc.members));
    GameObject* g = Instantiate("T/probe");
    // The assertion has to stop the test here, since g is dereferenced next. On failure it prints
    // the loader's own error line, which tells more than a null pointer.
    ASSERT_NE(g, nullptr) << LogLine("couldn't");
    Probe* p = g->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(fc.ok(*p)) << fc.members;
}

// A turn of 90 degrees about y has a half angle of 45, so this is x 0, y 0.7071, z 0, w 0.7071.
// Files give w last, while glm's constructor takes it first, as in Probe's default q{1, 0, 0, 0}.
const glm::quat kYaw90 = Transform::EulerToQuat({0, 90, 0});

// Rows may use == where the value survives exactly: 0.125 and 3.5 have exact binary forms. 0.1 has
// none, but the file text and the C++ literal round to the same double; passing through a float on
// the way would give about 0.1000000015 and fail the "double" row.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FieldRead,
    ::testing::Values(
        // Absent fields keep what the constructor gave.
        FieldCase{"absent", "", [](const Probe& p) { return p.i == 42 && p.f == 1.5f && p.s == "default"; }},
        FieldCase{"bool", "\"b\": true", [](const Probe& p) { return p.b; }},
        FieldCase{"int", "\"i\": -7", [](const Probe& p) { return p.i == -7; }},
        // A whole number written with a decimal point is still a whole number.
        FieldCase{"int from 3.0", "\"i\": 3.0", [](const Probe& p) { return p.i == 3; }},
        FieldCase{"float from int", "\"f\": 2", [](const Probe& p) { return p.f == 2.0f; }},
        FieldCase{"float", "\"f\": 0.125", [](const Probe& p) { return p.f == 0.125f; }},
        FieldCase{"double keeps precision", "\"d\": 0.1", [](const Probe& p) { return p.d == 0.1; }},
        FieldCase{"string", "\"s\": \"Dialod_GameWin\"", [](const Probe& p) { return p.s == "Dialod_GameWin"; }},
        FieldCase{"vec2", "\"v2\": [1, -2]", [](const Probe& p) { return p.v2 == glm::vec2(1, -2); }},
        FieldCase{"vec3", "\"v3\": [1, 2, 3.5]", [](const Probe& p) { return p.v3 == glm::vec3(1, 2, 3.5f); }},
        FieldCase{"vec4", "\"v4\": [1, 2, 3, 4]", [](const Probe& p) { return p.v4 == glm::vec4(1, 2, 3, 4); }},
        // Quaternions are [x, y, z, w]; three numbers are Euler degrees.
        FieldCase{"quat xyzw", "\"q\": [0, 0.70710678, 0, 0.70710678]", [](const Probe& p) { return Near(p.q, kYaw90); }},
        FieldCase{"quat unnormalised", "\"q\": [0, 2, 0, 2]", [](const Probe& p) { return Near(p.q, kYaw90); }},
        FieldCase{"quat euler", "\"q\": [0, 90, 0]", [](const Probe& p) { return Near(p.q, kYaw90); }},
        FieldCase{"colour hex", "\"c\": \"#FF000080\"",
                  [](const Probe& p) { return p.c.r == 1 && p.c.g == 0 && Near(p.c.a, 128 / 255.0f); }},
        FieldCase{"colour hex opaque", "\"c\": \"#00ff00\"", [](const Probe& p) { return p.c == Color(0, 1, 0, 1); }},
        FieldCase{"colour rgb", "\"c\": [0.5, 0.25, 0]", [](const Probe& p) { return p.c == Color(0.5f, 0.25f, 0, 1); }},
        FieldCase{"colour rgba", "\"c\": [0, 0, 1, 0.5]", [](const Probe& p) { return p.c == Color(0, 0, 1, 0.5f); }},
        FieldCase{"int array", "\"ints\": [3, 1, 2]", [](const Probe& p) { return p.ints == std::vector<int>{3, 1, 2}; }},
        FieldCase{"float array", "\"floats\": [0.5, 2]",
                  [](const Probe& p) { return p.floats == std::vector<float>{0.5f, 2}; }},
        FieldCase{"string array", "\"strs\": [\"a\", \"\"]",
                  [](const Probe& p) { return p.strs == std::vector<std::string>{"a", ""}; }},
        FieldCase{"point array", "\"points\": [[0, 1, 2], [3, 4, 5]]",
                  [](const Probe& p) { return p.points == std::vector<glm::vec3>{{0, 1, 2}, {3, 4, 5}}; }},
        FieldCase{"enum by value", "\"mode\": 2", [](const Probe& p) { return p.mode == Mode::Jump; }},
        // Raw fields get the JSON text of whatever is there.
        FieldCase{"raw", "\"clip\": {\"length\": 2, \"keys\": [0, 1]}",
                  [](const Probe& p) {
                      // Comparing parsed values leaves key order and spacing free: the file has
                      // length before keys, the expected text the other way round. Text that isn't
                      // JSON makes parse throw, which GoogleTest reports as a failure.
                      return nlohmann::json::parse(p.clip) == nlohmann::json::parse(R"({"keys":[0,1],"length":2})");
                  }}),
    [](const auto& info) { return qf::CaseName(info.param.label); });

TEST_F(ResourceTest, ObjectKeysSetNameTagActivityAndLocalPose) {
    // The root and its first child reach the same turn by different keys, euler in degrees and
    // rotation as a quaternion, and show both forms of scale. The second child is empty to bring
    // out the defaults.
    Write("T/obj.json", R"({
      "name": "Root", "tag": "target",
      "position": [1, 2, 3], "euler": [0, 90, 0], "scale": 2,
      "children": [
        { "name": "Hidden", "active": false, "rotation": [0, 0.70710678, 0, 0.70710678], "scale": [1, 2, 3] },
        { }
      ]
    })");
    GameObject* g = Instantiate("T/obj");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name, "Root");
    EXPECT_EQ(g->tag, "target");
    EXPECT_EQ(g->transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(Near(g->transform().localRotation(), kYaw90));
    // A single number applies to all three axes, so 2 becomes (2, 2, 2); the array given to Hidden
    // below sets each axis by itself.
    EXPECT_EQ(g->transform().localScale(), glm::vec3(2));
    // An assertion, because both children are fetched by index below. They are expected in file
    // order.
    ASSERT_EQ(g->transform().childCount(), 2u);
    GameObject& hidden = g->transform().GetChild(0)->gameObject();
    EXPECT_EQ(hidden.name, "Hidden");
    EXPECT_FALSE(hidden.activeSelf());
    // The root's tag "target" doesn't pass down; a child without the key has the default tag.
    EXPECT_EQ(hidden.tag, "Untagged");
    EXPECT_TRUE(Near(hidden.transform().localRotation(), kYaw90));
    EXPECT_EQ(hidden.transform().localScale(), glm::vec3(1, 2, 3));
    // An unnamed child gets the general default name. Taking the name from the file is for the
    // template's root, as the next test shows.
    EXPECT_EQ(g->transform().GetChild(1)->gameObject().name, "GameObject");
}

TEST_F(ResourceTest, TemplateRootWithoutNameIsNamedAfterItsFile) {
    Write("Effects/goEffect.json", R"({ "components": [] })");
    GameObject* g = Instantiate("Effects/goEffect");
    ASSERT_NE(g, nullptr);
    // The name is the last part of the path, without the folder and the extension.
    EXPECT_EQ(g->name, "goEffect");
}

TEST_F(ResourceTest, DisabledComponentKeepsItsFlag) {
    // Probe::fields doesn't visit an "enabled" member, so this key has to be handled apart from
    // the component's own fields and must not count as unknown.
    Write("T/off.json", R"({ "components": [ { "type": "Probe", "enabled": false } ] })");
    GameObject* g = Instantiate("T/off");
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->GetComponent<Probe>()->enabled());
}

TEST_F(ResourceTest, UnknownKeysAreWarnedButLoad) {
    // Both keys are misspelt on purpose, one on the object and one in the component; correcting
    // them would remove the warnings that are checked below.
    Write("T/typo.json", R"({ "postion": [1, 2, 3], "components": [ { "type": "Probe", "forse": 2 } ] })");
    GameObject* g = Instantiate("T/typo");
    ASSERT_NE(g, nullptr);
    // LogLine returns an empty string when no line matches, so "not empty" means that the warning
    // was logged. The place is the key itself for an object and the component's index for a field.
    EXPECT_NE(LogLine("T/typo.json: postion: unknown key 'postion'"), "");
    EXPECT_NE(LogLine("T/typo.json: components[0]: 'Probe' has no field 'forse'"), "");
}

// expected is searched for inside the error line, so a row may give just the part it cares about:
// some begin with the file name, others with the path of the value.
struct BrokenCase {
    const char* label;
    const char* text;      // the whole template file
    const char* expected;  // text of the error line
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.label; }

class BrokenTemplate : public ResourceTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTemplate, FailsWithFileAndPlaceAndCreatesNothing) {
    const BrokenCase& bc = GetParam();
    Write("Dialog/Broken.json", bc.text);
    // The count is compared with itself before the call, so the check doesn't depend on what the
    // engine holds at the start.
    size_t before = eng.world().liveObjectCount();
    EXPECT_EQ(Instantiate("Dialog/Broken"), nullptr);
    EXPECT_EQ(eng.world().liveObjectCount(), before);
    // The line is picked by the template's name and then searched for the row's text, so both must
    // stand in one message. If nothing was logged, line is empty and the search below fails.
    std::string line = LogLine("Template 'Dialog/Broken' couldn't be loaded");
    EXPECT_NE(line.find(bc.expected), std::string::npos) << "log: " << line;
    Step(2);  // nothing half-built is left to wake up
    EXPECT_EQ(eng.world().liveObjectCount(), before);
}

// Columns and lines count from 1, indexes from 0. In "syntax" the third line has two spaces, "tag"
// in quotes up to column 7, the colon at 8 and a space at 9, so the stray comma is at 10. The
// overflow row uses 3000000000 because it is whole but above 2147483647, the largest 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Errors, BrokenTemplate,
    ::testing::Values(
        // Syntax errors give the line and the column of the offending character.
        BrokenCase{"syntax", "{\n  \"name\": \"x\",\n  \"tag\": ,\n}", "Dialog/Broken.json:3:10:"},
        BrokenCase{"truncated", "{ \"name\": \"x\"", "Dialog/Broken.json:1:"},
        BrokenCase{"not an object", "[1, 2]", "Dialog/Broken.json: a template file holds one object"},
        BrokenCase{"unknown type",
                   R"({ "children": [ { "components": [ { "type": "Probe" }, { "type": "Nope" } ] } ] })",
                   "Dialog/Broken.json: children[0].components[1]: unknown component type 'Nope'"},
        BrokenCase{"no type", R"({ "components": [ { "f": 1 } ] })",
                   "Dialog/Broken.json: components[0]: component without a \"type\""},
        BrokenCase{"string for float", R"({ "components": [ { "type": "Probe", "f": "fast" } ] })",
                   "Dialog/Broken.json: components[0].f: expected a number, got a string"},
        BrokenCase{"fraction for int", R"({ "components": [ { "type": "Probe", "i": 2.5 } ] })",
                   "components[0].i: expected a whole number"},
        BrokenCase{"number for bool", R"({ "components": [ { "type": "Probe", "b": 1 } ] })",
                   "components[0].b: expected true or false"},
        BrokenCase{"short vector", R"({ "components": [ { "type": "Probe", "v3": [1, 2] } ] })",
                   "components[0].v3: expected an array of 3 numbers"},
        BrokenCase{"bad colour", R"({ "components": [ { "type": "Probe", "c": "#12" } ] })",
                   "components[0].c: expected a colour"},
        BrokenCase{"zero quaternion", R"({ "components": [ { "type": "Probe", "q": [0, 0, 0, 0] } ] })",
                   "components[0].q: a rotation quaternion can't be zero"},
        BrokenCase{"int overflow", R"({ "components": [ { "type": "Probe", "i": 3000000000 } ] })",
                   "components[0].i: expected a whole number, got 3000000000"},
        BrokenCase{"bad array element", R"({ "components": [ { "type": "Probe", "ints": [1, "two"] } ] })",
                   "components[0].ints[1]: expected a whole number"},
        BrokenCase{"number for reference", R"({ "components": [ { "type": "Linker", "target": 3 } ] })",
                   "components[0].target: expected an object path"},
        BrokenCase{"bad position", R"({ "children": [ {}, { "position": [1, 2] } ] })",
                   "Dialog/Broken.json: children[1].position: expected an array of 3 numbers"},
        BrokenCase{"bad active", R"({ "active": "yes" })", "Dialog/Broken.json: active: expected true or false"},
        BrokenCase{"children not array", R"({ "children": {} })", "children: expected an array"},
        BrokenCase{"missing placed template", R"({ "children": [ { "template": "Effects/none" } ] })",
                   "children[0].template: template 'Effects/none' couldn't be loaded"}),
    [](const auto& info) { return qf::CaseName(info.param.label); });

// Every cut-off version of a good file either loads or fails with a logged error: never a crash,
// never a half-built object left behind.
TEST_F(ResourceTest, TruncatedFilesNeverCrash) {
    // The text mixes nested arrays, a raw object, a colour and references to a child that comes
    // later in the file, so the cuts fall inside many kinds of value.
    const std::string good = R"({ "name": "BOW", "tag": "bow", "position": [1, 2, 3], "euler": [0, 90, 0],
      "components": [ { "type": "Linker", "target": "BOW/line1", "probes": ["BOW/line1"], "force": 2 },
                      { "type": "Probe", "c": "#FF0000", "points": [[1, 2, 3]], "clip": {"a": [1]} } ],
      "children": [ { "name": "line1", "components": [ { "type": "Probe", "q": [0, 0, 0, 1] } ] } ] })";
    // The bound is inclusive: n = 0 writes an empty file and n = good.size() the whole text. The
    // outer brace closes with the last character, so each shorter cut is incomplete JSON.
    for (size_t n = 0; n <= good.size(); ++n) {
        // Templates are cached by path and every round reuses T/cut, so without this a cached
        // template could stand in for the new cut.
        Resources::ClearCache();
        Write("T/cut.json", good.substr(0, n));
        size_t before = eng.world().liveObjectCount();
        GameObject* g = Instantiate("T/cut");
        if (g) {
            Destroy(g);
        } else {
            EXPECT_EQ(eng.world().liveObjectCount(), before) << "cut at " << n;
        }
        // A frame runs after either outcome, so hooks of anything left behind get their turn
        // within the same round.
        Step();
    }
    // The last round left the full text on disk. This keeps the loop meaningful: it would also
    // pass if every length, the full one included, were refused.
    EXPECT_NE(Instantiate("T/cut"), nullptr);  // the whole file is good
}

TEST_F(ResourceTest, MissingTemplateNamesTheFile) {
    EXPECT_EQ(Instantiate("Dialog/Nowhere"), nullptr);
    EXPECT_NE(LogLine("Template 'Dialog/Nowhere' couldn't be loaded: Dialog/Nowhere.json not found"), "");
}

TEST_F(ResourceTest, TemplatePlacingItselfFailsInsteadOfLooping) {
    // The loop goes through a second file, T/a to T/b and back, so comparing a template with its
    // direct children wouldn't find it.
    Write("T/a.json", R"({ "children": [ { "template": "T/b" } ] })");
    Write("T/b.json", R"({ "children": [ { "template": "T/a" } ] })");
    EXPECT_EQ(Instantiate("T/a"), nullptr);
    EXPECT_NE(LogLine("Template 'T/a' couldn't be loaded: it places itself"), "");
    EXPECT_EQ(eng.world().liveObjectCount(), 0u);
}

TEST_F(ResourceTest, TemplatesAreCachedByPathUntilCleared) {
    Write("T/c.json", R"({ "name": "First" })");
    auto a = Resources::Load("T/c");
    ASSERT_NE(a, nullptr);
    Write("T/c.json", R"({ "name": "Second" })");
    // The same pointer comes back although the file has changed on disk, and Instantiate below
    // builds from that cached template too.
    EXPECT_EQ(Resources::Load("T/c"), a);
    EXPECT_EQ(Instantiate("T/c")->name, "First");
    Resources::ClearCache();
    EXPECT_EQ(Instantiate("T/c")->name, "Second");
}

TEST_F(ResourceTest, TextResourcesAreReadByteForByte) {
    // Holds what a text-mode or line-by-line reader would alter: CRLF pairs, the bytes of a UTF-8
    // byte order mark in the middle, and no final newline. The letter after \xBF must not be a hex
    // digit, or it would become part of the escape.
    const std::string text = "totalarrow=5\r\ntargetarrow=3\r\n\xEF\xBB\xBFx";  // no newline at the end
    Write("Level/7.txt", text);
    // The name is given without its extension; LoadText finds Level/7.txt.
    std::optional<std::string> got = Resources::LoadText("Level/7");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, text);
    EXPECT_FALSE(Resources::LoadText("Level/8").has_value());
    EXPECT_FALSE(Resources::LoadText("Level").has_value());  // a folder, not a file
}

}  // namespace
}  // namespace restest
