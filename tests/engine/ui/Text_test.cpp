// Label markup, font metrics and wrapping.
#include <SDL2/SDL_ttf.h>

#include "UiTestFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "support/CaseName.h"

namespace {
using engine::RichText;
using engine::TextRun;

// Follows label text from markup string to drawn quads. The parser and font checks call engine
// code directly, while the Labels tests put Text components under a shared canvas, run frames with
// Step() and then read the label's layout or the glyph quads in DrawList2D::Frame(). The order is
// to set fields, step, then read, because the draw list shows the last frame run. Labels of one
// test share that list and the global work counters, so tests that make labels in a loop destroy
// the old ones before the next pass.
struct RunSpec {
    const char* text;
    bool bold, italic;
    const char* color;  // "#RRGGBB" or nullptr for the label's own colour
    float size;         // 0: the label's own size
};
// The description doubles as the source of the test's name and as the text printed on failure, so
// it has to differ from row to row.
struct MarkupCase {
    const char* what;
    const char* input;
    std::vector<RunSpec> runs;
};
// GoogleTest finds this overload through the argument's type and prints the description; without
// it a failing parameter would be shown as a dump of raw bytes.
void PrintTo(const MarkupCase& c, std::ostream* os) { *os << c.what; }

// A run ends where the style changes, and a rejected tag stays in the text without splitting it.
// In the colour-inside-size row x has size 30, y keeps 30 and adds the colour, and z is back to
// size 0 with no colour because both tags have closed.
const MarkupCase kMarkup[] = {
    {"plain text is one run", "Target 5", {{"Target 5", false, false, nullptr, 0}}},
    {"bold then plain", "<b>+50</b> pts", {{"+50", true, false, nullptr, 0}, {" pts", false, false, nullptr, 0}}},
    {"nested bold and italic", "<b>a<i>b</i>c</b>d",
     {{"a", true, false, nullptr, 0}, {"b", true, true, nullptr, 0}, {"c", true, false, nullptr, 0}, {"d", false, false, nullptr, 0}}},
    {"colour inside size, closed in order", "<size=30>x<color=#FF8000>y</color></size>z",
     {{"x", false, false, nullptr, 30}, {"y", false, false, "#FF8000", 30}, {"z", false, false, nullptr, 0}}},
    {"nested colours restore the outer one", "<color=#FF0000>r<color=#00FF00>g</color>r</color>",
     {{"r", false, false, "#FF0000", 0}, {"g", false, false, "#00FF00", 0}, {"r", false, false, "#FF0000", 0}}},
    {"an unknown tag is shown as text", "<u>under</u>", {{"<u>under</u>", false, false, nullptr, 0}}},
    {"an unclosed tag runs to the end", "go <b>now", {{"go ", false, false, nullptr, 0}, {"now", true, false, nullptr, 0}}},
    {"a closing tag with nothing open is text", "a</b>b", {{"a</b>b", false, false, nullptr, 0}}},
    {"a bad colour value is text", "<color=#GG0000>x", {{"<color=#GG0000>x", false, false, nullptr, 0}}},
    {"a bad size is text", "<size=-3>x", {{"<size=-3>x", false, false, nullptr, 0}}},
    {"angle brackets in prose", "1 < 2 > 0", {{"1 < 2 > 0", false, false, nullptr, 0}}},
    {"an unterminated tag is text", "<b", {{"<b", false, false, nullptr, 0}}},
    {"symbols pass through", "★☆ ⚙ ←→↑↓", {{"★☆ ⚙ ←→↑↓", false, false, nullptr, 0}}},
};

// Instantiated cases belong to a suite named Labels/Markup, so the plain TEST(Markup, ...) further
// down forms a separate suite and does not use this parameterised class.
class Markup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(Markup, ParsesIntoStyledRuns) {
    const MarkupCase& c = GetParam();
    std::vector<TextRun> runs = RichText::Parse(c.input);
    // Fatal on purpose: the loop runs over the parsed runs but indexes the expected ones, so a
    // surplus run would read past the end of c.runs.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.what;
    for (size_t i = 0; i < runs.size(); ++i) {
        const RunSpec& want = c.runs[i];
        // Parsed text is held as code points and the table as UTF-8, so the run is encoded back
        // before comparing.
        EXPECT_EQ(RichText::EncodeUtf8(runs[i].text), want.text) << c.what << " run " << i;
        EXPECT_EQ(runs[i].style.bold, want.bold) << c.what << " run " << i;
        EXPECT_EQ(runs[i].style.italic, want.italic) << c.what << " run " << i;
        EXPECT_EQ(runs[i].style.hasColor, want.color != nullptr) << c.what << " run " << i;
        if (want.color) {
            engine::Color expect;
            // The expected colour goes through the engine's own hex parser; a mistyped table entry
            // stops here instead of looking like a markup error.
            ASSERT_TRUE(engine::Color::Parse(want.color, expect));
            EXPECT_EQ(runs[i].style.color, expect) << c.what << " run " << i;
        }
        EXPECT_FLOAT_EQ(runs[i].style.size, want.size) << c.what << " run " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Labels, Markup, ::testing::ValuesIn(kMarkup),
                         [](const auto& info) { return qf::CaseName(info.param.what); });

TEST(Markup, RichTextOffKeepsTagsAndMalformedUtf8IsReplaced) {
    // The second argument turns tag handling off, so the whole input must come back as one
    // unstyled run.
    auto runs = RichText::Parse("<b>x</b>", false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(RichText::EncodeUtf8(runs[0].text), "<b>x</b>");
    EXPECT_FALSE(runs[0].style.bold);

    // The literal is split after \xC3 because a hex escape takes as many hex digits as follow, and
    // b is one. C3 wants a continuation byte; b is not one, so C3 becomes one U+FFFD and b
    // survives. E2 98 is two bytes of a three-byte sequence and gives one U+FFFD per byte.
    std::u32string d = RichText::DecodeUtf8("a\xC3" "b\xE2\x98");  // cut sequences
    EXPECT_EQ(d, (std::u32string{U'a', 0xFFFD, U'b', 0xFFFD, 0xFFFD}));
    // C0 AF would decode to 0x2F, which must be written in one byte. Here the pair yields a single
    // U+FFFD, unlike the cut sequence above, which yields one for each byte.
    EXPECT_EQ(RichText::DecodeUtf8("\xC0\xAF"), (std::u32string{0xFFFD}));  // overlong '/'
}

TEST(Fonts, DejaVuCarriesTheGameSymbols) {
    TTF_Font* f = engine::FontLibrary::Get("", 24, false, false);
    ASSERT_NE(f, nullptr);
    for (char32_t cp : std::u32string(U"★☆⚙←→↑↓")) {
        // Measure returns a glyph record even where the font may lack the character, so the
        // provided flag is checked as well as the advance.
        const engine::Glyph& g = engine::GlyphAtlas::Get().Measure(f, cp);
        EXPECT_TRUE(g.provided) << "U+" << std::hex << uint32_t(cp);
        EXPECT_GT(g.advance, 0);
    }
    // The faces differ: bold is wider than regular for the same text.
    TTF_Font* b = engine::FontLibrary::Get("", 24, true, false);
    ASSERT_NE(b, nullptr);
    int wr = 0, wb = 0, h = 0;
    // Both calls write the height into the same variable; the widths alone are compared.
    TTF_SizeUTF8(f, "Arrows 10", &wr, &h);
    TTF_SizeUTF8(b, "Arrows 10", &wb, &h);
    EXPECT_GT(wb, wr);
}

class Labels : public uitest::UiFixture {
protected:
    // Adds a label centred on the canvas, with size in canvas units, and makes the canvas on first
    // use. The game object holds the component, so the returned pointer is good until that object
    // is destroyed.
    engine::Text* MakeLabel(const std::string& s, glm::vec2 size, float fontSize = 24) {
        if (!canvas) canvas = MakeCanvas();
        auto* rt = MakeRect("label", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        auto* t = rt->gameObject().AddComponent<engine::Text>();
        t->text = s;
        t->fontSize = fontSize;
        return t;
    }
    // Starts null in each test because GoogleTest builds a new fixture object per test; labels
    // made later in the same test hang under the same canvas.
    engine::GameObject* canvas = nullptr;
};

TEST_F(Labels, LongLabelWrapsWithinItsWidthUsingFontMetrics) {
    const std::string s = "Win three levels in a row to open the next page of the map";
    engine::Text* narrow = MakeLabel(s, {200, 300});
    engine::Text* oneLine = MakeLabel(s, {200, 300});
    oneLine->wrap = false;
    Step();
    const auto& lay = narrow->layout();
    // Copied as a number because the same label is laid out again at width 600 below, and the old
    // count is needed for that comparison.
    const size_t narrowLines = lay.lines.size();
    EXPECT_GE(narrowLines, 3u);
    for (const auto& line : lay.lines) EXPECT_LE(line.width, 200.0f + 0.01f);
    // No word is split when each fits on a line: every line ends before a space or at the end.
    for (size_t i = 0; i + 1 < lay.lines.size(); ++i)
        EXPECT_EQ(lay.glyphs[lay.lines[i].end].cp, U' ') << "line " << i;
    EXPECT_EQ(oneLine->lineCount(), 1);
    // Twice the rect's width, which shows that the unwrapped text runs on past the rect instead of
    // being cut to it.
    EXPECT_GT(oneLine->preferredWidth(), 400.0f);
    // Wrapped height: one font line per line.
    TTF_Font* f = engine::FontLibrary::Get("", 24, false, false);
    // The font was fetched at 24, the label's own size, which matches because the canvas scale is
    // 1 at this window size. With four lines the height would be four times the font's line skip.
    EXPECT_NEAR(narrow->preferredHeight(), float(narrowLines) * float(TTF_FontLineSkip(f)), 0.01f);

    // Wider rect, fewer lines; a word longer than the rect is broken inside.
    narrow->GetComponent<engine::RectTransform>()->sizeDelta.x = 600;
    Step();
    EXPECT_LT(narrow->lineCount(), int(narrowLines));
    // There is no space to break at, so the only way to stay within 80 is to split inside the
    // word.
    engine::Text* word = MakeLabel("Unbreakablewordlongerthanthebox", {80, 100});
    Step();
    EXPECT_GE(word->lineCount(), 2);
    for (const auto& line : word->layout().lines) EXPECT_LE(line.width, 80.0f + 0.01f);
}

TEST_F(Labels, GlyphQuadsStayInsideTheRectForEachAlignment) {
    for (int a = 0; a < 9; ++a) {
        engine::Text* t = MakeLabel("<b>Level</b> 12 ★★☆", {300, 80}, 28);
        // Anchors are numbered in rows of three, so a % 3 gives the horizontal part: 5 % 3 is 2, a
        // right alignment.
        t->alignment = engine::TextAnchor(a);
        t->color = {0.2f, 0.3f, 0.4f, 0.5f};
        Step();
        engine::UiRect r = t->GetComponent<engine::RectTransform>()->ScreenBounds();
        int glyphs = 0;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const engine::UiQuad& q : engine::DrawList2D::Frame().quads) {
            // Coverage marks the quads that carry glyphs; the others in the frame must not enter
            // the count or the bounds.
            if (!q.coverage) continue;
            ++glyphs;
            for (const glm::vec2& p : q.p) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
            EXPECT_FLOAT_EQ(q.color.a, 0.5f);
            EXPECT_FLOAT_EQ(q.p[0].x, std::floor(q.p[0].x)) << "glyphs sit on whole pixels";
        }
        // Level gives 5, 12 gives 2 and the stars give 3, which makes 10; the tags and the two
        // spaces add nothing.
        EXPECT_EQ(glyphs, 10) << "one quad per visible glyph (spaces draw nothing)";
        EXPECT_GE(minX, r.x - 1) << "alignment " << a;
        EXPECT_LE(maxX, r.x + r.width + 1) << "alignment " << a;
        EXPECT_GE(minY, r.y - 1) << "alignment " << a;
        EXPECT_LE(maxY, r.y + r.height + 1) << "alignment " << a;
        // Left, centre and right alignments put the ink at the left edge, the middle, the right edge.
        int h = a % 3;
        float mid = (minX + maxX) * 0.5f;
        if (h == 0) { EXPECT_LT(minX - r.x, 4); }
        if (h == 1) { EXPECT_NEAR(mid, r.center().x, 4); }
        if (h == 2) { EXPECT_LT(r.x + r.width - maxX, 4); }
        // The next pass draws on the same canvas; a label left behind would add its 10 quads and
        // spoil both the count and the bounds.
        engine::Destroy(&t->gameObject());
        Step();
    }
}

TEST_F(Labels, ColourTagOverridesTheLabelColourButKeepsItsFade) {
    engine::Text* t = MakeLabel("a<color=#FF0000>b</color>", {300, 80});
    t->color = {0, 0, 1, 0.25f};
    Step();
    std::vector<engine::Color> seen;
    for (const engine::UiQuad& q : engine::DrawList2D::Frame().quads)
        if (q.coverage) seen.push_back(q.color);
    // Fatal because the two checks below index the list. Quads come in text order, so the first is
    // a and the second is b.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], engine::Color(0, 0, 1, 0.25f));
    // Red, green and blue come from the tag and alpha from the label: FF0000 with the label's 0.25
    // gives (1, 0, 0, 0.25).
    EXPECT_EQ(seen[1], engine::Color(1, 0, 0, 0.25f));
}

TEST_F(Labels, BestFitShrinksUntilTheTextFits) {
    engine::Text* t = MakeLabel("Not enough gems for this bow", {200, 40}, 40);
    t->wrap = false;
    t->bestFit = true;
    t->minSize = 10;
    t->maxSize = 40;
    Step();
    EXPECT_LT(t->appliedFontSize(), 40);
    EXPECT_GE(t->appliedFontSize(), 10);
    EXPECT_LE(t->layout().width, 200.5f);
    EXPECT_LE(t->layout().height, 40.5f);
    // One size up would not fit.
    engine::Text* probe = MakeLabel(t->text, {200, 40}, t->appliedFontSize() + 1);
    probe->wrap = false;
    Step();
    // Width is the limit here since the probe does not wrap either. If it still fitted at one size
    // more, best fit would have stopped too early.
    EXPECT_GT(probe->layout().width, 200.0f);
    // Short text gets the largest size whose line height fits; off, the size is never touched.
    float longSize = t->appliedFontSize();
    t->text = "OK";
    Step();
    EXPECT_GT(t->appliedFontSize(), longSize);
    EXPECT_LE(t->layout().height, 40.5f);
    t->bestFit = false;
    // Above maxSize on purpose: with best fit off the range must not clamp the size.
    t->fontSize = 90;
    Step();
    EXPECT_FLOAT_EQ(t->appliedFontSize(), 90);
}

// Best fit takes the largest whole size from maxSize down to minSize whose layout fits the rect
// (any width when wrapping); the reference below tries every size in that order, one by one.
struct FitCase {
    const char* text;
    glm::vec2 rect;
    bool wrap;
    float minSize, maxSize;
    int style;  // engine::FontStyle
};
// Besides ordinary labels the rows cover swapped bounds, a fractional minimum, a range of one
// size, explicit line breaks, size tags and texts that fit at no size, where the lower bound is
// expected.
const FitCase kFits[] = {
    {"Not enough gems for this bow", {200, 40}, false, 10, 40, 0},
    {"Not enough gems for this bow", {200, 90}, true, 10, 40, 0},
    {"OK", {200, 40}, false, 10, 40, 0},
    {"OK", {400, 200}, true, 10, 40, 1},
    {"Level complete!", {520, 70}, false, 10, 60, 1},
    {"Watch a video to get <b>50</b> gems and keep playing", {300, 120}, true, 12, 40, 0},
    {"<size=50>Big</size> and small", {240, 60}, false, 8, 36, 0},
    {"Win three levels in a row to open the next page of the map", {180, 60}, true, 10, 30, 2},
    {"Nothing this long fits a rect this small at any size of the range", {40, 10}, true, 10, 40, 0},
    {"Nothing this long fits a rect this small", {40, 10}, false, 10, 40, 3},
    {"Fractional minimum", {90, 30}, false, 10.5f, 24, 0},
    {"Bounds given the other way round", {150, 30}, false, 30, 12, 0},
    {"One size only", {300, 80}, false, 18, 18, 0},
    {"\u2605\u2605\u2606  3 / 5", {120, 34}, false, 10, 40, 0},
    {"TARGET", {150, 44}, false, 14, 40, 1},
    {"line one\nline two\nline three", {200, 70}, false, 8, 40, 0},
};

TEST_F(Labels, BestFitPicksTheSizeThatTryingEverySizeFromTheLargestWouldPick) {
    // Different windows can give different canvas scales, so the same rects are tried with
    // different pixel limits.
    for (glm::ivec2 window : {glm::ivec2(1280, 720), glm::ivec2(960, 720), glm::ivec2(2560, 1440)}) {
        e.screenWidth = window.x;
        e.screenHeight = window.y;
        // Entry i belongs to kFits[i]; the check loop below relies on labels being added in table
        // order.
        std::vector<std::pair<engine::Text*, engine::Text*>> labels;  // best fit, reference probe
        for (const FitCase& c : kFits) {
            engine::Text* t = MakeLabel(c.text, c.rect, 24);
            engine::Text* probe = MakeLabel(c.text, c.rect, 24);
            for (engine::Text* l : {t, probe}) {
                l->wrap = c.wrap;
                l->fontStyle = engine::FontStyle(c.style);
            }
            t->bestFit = true;
            t->minSize = c.minSize;
            t->maxSize = c.maxSize;
            labels.push_back({t, probe});
        }
        Step();
        for (size_t i = 0; i < labels.size(); ++i) {
            const FitCase& c = kFits[i];
            auto [t, probe] = labels[i];
            const float scale = canvas->GetComponent<engine::Canvas>()->scaleFactor();
            // The bounds may come in either order: 30 and 12 give a floor of 12 and a start of 30.
            // This is also the answer when no size fits.
            const float lo = std::max(1.0f, std::min(c.minSize, c.maxSize));
            float expected = lo;
            // Whole sizes only: for 10.5 to 24 it tries 24, 23 and so on to 11; 10 is below the
            // floor, so if none fits the result is 10.5 itself.
            for (float s = std::floor(std::max(c.minSize, c.maxSize)); s >= lo; s -= 1.0f) {
                probe->fontSize = s;
                // No frame runs between the change of size and this call, so the search depends on
                // layout() reflecting the new fontSize at once.
                const engine::TextLayoutResult& lay = probe->layout();
                // Layout sizes are in pixels and the rect in canvas units, hence the scale. At
                // scale 2 a 200 by 40 rect allows 400.5 by 80.5, the half pixel being slack for
                // rounding. Wrapped text is judged by height alone.
                bool fitsW = c.wrap || lay.width <= c.rect.x * scale + 0.5f;
                if (fitsW && lay.height <= c.rect.y * scale + 0.5f) {
                    expected = s;
                    break;
                }
            }
            EXPECT_FLOAT_EQ(t->appliedFontSize(), expected) << c.text << " at " << window.x << "x" << window.y;
            // The search leaves the probe at the last size tried, which is not the expected one
            // when nothing fitted and the minimum is fractional.
            probe->fontSize = expected;
            EXPECT_FLOAT_EQ(t->layout().height, probe->layout().height) << c.text << ": the layout is of that size";
            EXPECT_EQ(t->layout().glyphs.size(), probe->layout().glyphs.size()) << c.text;
        }
        for (auto [t, probe] : labels) {
            engine::Destroy(&t->gameObject());
            engine::Destroy(&probe->gameObject());
        }
        Step();
    }
}

TEST_F(Labels, SymbolNoFontHasIsReplacedAndReported) {
    // Emptied first so that a message logged earlier cannot satisfy the check at the end.
    engine::Log::ClearCapture();
    engine::Text* t = MakeLabel("\u23F1 0:30", {300, 80});  // a stopwatch: not in DejaVu
    Step();
    ASSERT_FALSE(t->layout().glyphs.empty());
    // The substitution is visible in the layout itself: the glyph there carries U+FFFD and not the
    // code point from the text.
    EXPECT_EQ(t->layout().glyphs[0].cp, char32_t(0xFFFD));
    EXPECT_TRUE(engine::Log::Contains("no font has a glyph for U+23F1"));
}

TEST_F(Labels, GlyphsScaleWithTheWindowAndSizeTagsTakeEffect) {
    engine::Text* t = MakeLabel("Hi", {300, 80}, 20);
    Step();
    // Kept as a value because the layout is rebuilt once the window grows from 1280x720 to
    // 2560x1440.
    float small = t->layout().lines[0].width;
    e.screenWidth = 2560;
    e.screenHeight = 1440;
    Step();
    float big = t->layout().lines[0].width;
    EXPECT_NEAR(big / small, 2.0f, 0.2f) << "rasterised at twice the pixel size";
    t->text = "<size=40>Hi</size>";
    Step();
    // The tag doubles the size from 20 to 40, so about twice the width is expected; 1.6 leaves
    // room for advances that do not scale exactly.
    EXPECT_GT(t->layout().lines[0].width, big * 1.6f);
}

// Work a label did: layouts built and glyphs asked of the atlas.
struct TextWork {
    // The member initialisers take a snapshot of running totals, so measuring starts where the
    // object is declared. The totals are not per label: work for other labels in the same frames
    // would count too.
    uint64_t layouts = engine::TextLayout::builds();
    uint64_t glyphs = engine::GlyphAtlas::Get().rasterRequests();
    uint64_t LayoutsSince() const { return engine::TextLayout::builds() - layouts; }
    uint64_t GlyphsSince() const { return engine::GlyphAtlas::Get().rasterRequests() - glyphs; }
};

// Returns copies, since callers compare quads from one frame with those of a later one after the
// draw list has moved on.
std::vector<engine::UiQuad> GlyphQuads() {
    std::vector<engine::UiQuad> out;
    for (const engine::UiQuad& q : engine::DrawList2D::Frame().quads)
        if (q.coverage) out.push_back(q);
    return out;
}

struct LabelChange {
    const char* what;
    void (*apply)(engine::Text&);
    bool shapes;  // the label must be laid out again
};

// The first eight rows alter what the layout is computed from. Colour and position affect just how
// and where finished glyphs are drawn, so they must show up without new layout or raster work.
const LabelChange kChanges[] = {
    {"text", [](engine::Text& t) { t.text += " and more"; }, true},
    {"font size", [](engine::Text& t) { t.fontSize = 30; }, true},
    {"font style", [](engine::Text& t) { t.fontStyle = engine::FontStyle::Italic; }, true},
    {"wrapping", [](engine::Text& t) { t.wrap = false; }, true},
    {"line spacing", [](engine::Text& t) { t.lineSpacing = 1.5f; }, true},
    {"rich text", [](engine::Text& t) { t.richText = false; }, true},
    {"best fit", [](engine::Text& t) { t.bestFit = true; }, true},
    {"rect width", [](engine::Text& t) { t.GetComponent<engine::RectTransform>()->sizeDelta.x = 150; }, true},
    {"colour", [](engine::Text& t) { t.color = {1, 0, 0, 0.5f}; }, false},
    {"position", [](engine::Text& t) { t.GetComponent<engine::RectTransform>()->anchoredPosition.x += 40; }, false},
};

TEST_F(Labels, SteadyLabelIsLaidOutAndRasterisedOnlyWhenSomethingShapingItChanges) {
    for (const LabelChange& c : kChanges) {
        engine::Text* t = MakeLabel("<b>Arrow Storm</b> is a game of wind and <i>patience</i>", {260, 200});
        // Frames for the first layout and drawing, run before the snapshot so that the initial
        // work is not counted against the steady label.
        Step(2);
        const std::vector<engine::UiQuad> before = GlyphQuads();
        TextWork steady;
        Step(3);
        EXPECT_EQ(steady.LayoutsSince(), 0u) << c.what << ": unchanged label";
        EXPECT_EQ(steady.GlyphsSince(), 0u) << c.what << ": unchanged label";

        c.apply(*t);
        // Taken after the edit, so the work has to be seen during the frame that follows and not
        // in the assignment.
        TextWork changed;
        Step();
        const std::vector<engine::UiQuad> after = GlyphQuads();
        if (c.shapes) {
            EXPECT_GE(changed.LayoutsSince(), 1u) << c.what;
            EXPECT_GE(changed.GlyphsSince(), 1u) << c.what;
        } else {
            EXPECT_EQ(changed.LayoutsSince(), 0u) << c.what;
            EXPECT_EQ(changed.GlyphsSince(), 0u) << c.what;
            ASSERT_EQ(after.size(), before.size()) << c.what;
            // Either difference will do: the colour row changes the first quad's colour, the
            // position row moves its first corner.
            EXPECT_TRUE(after[0].color != before[0].color || after[0].p[0] != before[0].p[0])
                << c.what << " shows in the next frame";
        }
        TextWork settled;
        Step(3);
        EXPECT_EQ(settled.LayoutsSince(), 0u) << c.what << ": settled again";
        EXPECT_EQ(settled.GlyphsSince(), 0u) << c.what << ": settled again";
        engine::Destroy(&t->gameObject());
        Step();
    }
}

// A huge text in a label: the glyphs that can be seen are all drawn, the thousands off screen are not.
struct LongCase {
    const char* what;
    bool wrap;
    std::string text;
    glm::vec2 far;  // a move that brings a part far from the start onto the screen
};

// Each line carries its own number, so the text is long in the vertical direction while single
// lines stay short.
std::string ManyLines() {
    std::string s;
    for (int i = 0; i < 3000; ++i) s += "Line " + std::to_string(i) + " of the rejected value\n";
    return s;
}

TEST_F(Labels, OnlyTheVisibleGlyphsOfAHugeLabelAreDrawn) {
    const LongCase cases[] = {
        {"many lines", true, ManyLines(), {0, 40000}},
        {"one long line", false, std::string(60000, 'W'), {-40000, 0}},
    };
    for (const LongCase& c : cases) {
        for (glm::vec2 shift : {glm::vec2(0), c.far}) {
            engine::Text* t = MakeLabel(c.text, {400, 200}, 20);
            t->wrap = c.wrap;
            // Tags are switched off so the text is laid out literally.
            t->richText = false;
            auto* rt = t->GetComponent<engine::RectTransform>();
            rt->anchoredPosition = shift;
            Step();
            const engine::TextLayoutResult& lay = t->layout();
            const engine::UiRect r = rt->ScreenBounds();  // the canvas scale is 1 at 1280x720
            const float W = float(e.screenWidth), H = float(e.screenHeight);
            float tallest = 0;
            for (const engine::TextLine& line : lay.lines) tallest = std::max(tallest, line.height);
            // Glyphs whose box is wholly on screen must be drawn; none beyond a margin may be.
            size_t onScreen = 0, nearScreen = 0;
            float top = r.y + r.height;  // upper-left alignment: the block starts at the rect's top
            for (const engine::TextLine& line : lay.lines) {
                for (size_t i = line.begin; i < line.end; ++i) {
                    const engine::LaidGlyph& g = lay.glyphs[i];
                    // Spaces get no quad; counting them would push onScreen above what can be
                    // drawn.
                    if (g.cp == U' ') continue;
                    // Screen y grows upwards: a line's box reaches from top down to top minus its
                    // height, and top then drops by that height for the next line. Glyph x is
                    // measured from the rect's left edge.
                    const float x0 = r.x + g.x, x1 = x0 + g.advance, y0 = top - line.height, y1 = top;
                    if (x0 >= 0 && x1 <= W && y0 >= 0 && y1 <= H) ++onScreen;
                    // The upper bound allows some overdraw near the edges. With a tallest line of
                    // 24 the margin is 72, so a glyph starting at x 1352 in a 1280 window still
                    // counts as near.
                    const float m = 3 * tallest;
                    if (x1 >= -m && x0 <= W + m && y1 >= -m && y0 <= H + m) ++nearScreen;
                }
                top -= line.height;
            }
            const size_t drawn = GlyphQuads().size();
            // Guards against an empty check: if the move had pushed the text off screen, the lower
            // bound would hold with nothing drawn.
            ASSERT_GT(onScreen, 30u) << c.what << " moved " << shift.x << "," << shift.y;
            EXPECT_GE(drawn, onScreen) << c.what << " moved " << shift.x << "," << shift.y;
            // This is what proves the culling; drawing the whole text would exceed the near count
            // by thousands.
            EXPECT_LE(drawn, nearScreen) << c.what << " moved " << shift.x << "," << shift.y << " of " << lay.glyphs.size();
            engine::Destroy(&t->gameObject());
            Step();
        }
    }
}

}  // namespace
