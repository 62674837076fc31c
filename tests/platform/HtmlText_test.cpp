// The web view's page text: tags dropped, paragraphs kept, references decoded, nothing of a
// script, style or comment shown.
#include <gtest/gtest.h>

#include <string>

#include "platform/HtmlText.h"

namespace {

// Runs small HTML snippets through ToText and compares the whole result, so stray blanks or line
// breaks fail a case as surely as missing words. The rows cover block and inline tags, dropped
// elements, character references and stray markup characters. A separate test feeds in an
// oversized page to check the length cap.
struct HtmlCase {
    const char* name;
    std::string html;
    std::string text;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HtmlCase; a failure then shows the case's name instead of a dump of the struct.
void PrintTo(const HtmlCase& c, std::ostream* os) { *os << c.name; }

class HtmlToText : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlToText, GivesTheReadableText) { EXPECT_EQ(platform::HtmlText::ToText(GetParam().html), GetParam().text); }

// The names go to GoogleTest unchanged, so each must be unique and free of spaces and punctuation.
// In the out-of-range row, 1114112 is 0x110000, one past the last Unicode code point; it and 0
// each become U+FFFD. In the script rows, a "</p>" or a "<" inside the script must not end the
// skipping early.
INSTANTIATE_TEST_SUITE_P(
    , HtmlToText,
    ::testing::Values(
        HtmlCase{"PlainText", "just words", "just words"},
        HtmlCase{"InlineTagsVanish", "We keep <b>no</b> <i>data</i>.", "We keep no data."},
        HtmlCase{"ParagraphsAreBlankLines", "<p>One</p><p>Two</p>", "One\n\nTwo"},
        HtmlCase{"HeadingThenParagraph", "<h1>Title</h1>\n  <p>Body text</p>", "Title\n\nBody text"},
        HtmlCase{"LineBreak", "first<br>second<br/>third", "first\nsecond\nthird"},
        HtmlCase{"ListItemsGetBullets", "<ul><li>a</li><li>b</li></ul>", "\u2022 a\n\u2022 b"},
        HtmlCase{"WhiteSpaceCollapses", "  many \n\t  spaces   here ", "many spaces here"},
        HtmlCase{"ScriptContentDropped", "a<script>document.write('x')</script>b", "ab"},
        HtmlCase{"ScriptWithTagLikeText", "a<script>if (1 < 2) s = '</p>';</script>b", "ab"},
        HtmlCase{"ScriptUpperCase", "a<SCRIPT type='x'>alert(1)</SCRIPT >b", "ab"},
        HtmlCase{"UnclosedScriptDropsTheRest", "a<script>alert(1)", "a"},
        HtmlCase{"StyleDropped", "<style>p{color:red}</style>text", "text"},
        HtmlCase{"HeadDropped", "<head><title>T</title><meta charset=utf-8></head><body>B</body>", "B"},
        HtmlCase{"CommentDropped", "a<!-- <p>hidden</p> -->b", "ab"},
        HtmlCase{"QuotedGreaterThanInAttribute", "<a title=\"x > y\" href='/'>link</a>", "link"},
        HtmlCase{"NamedReferences", "&lt;b&gt; &amp; &quot;q&quot; &apos;", "<b> & \"q\" '"},
        HtmlCase{"NumericReferences", "&#64;&#x41;&#X42;", "@AB"},
        HtmlCase{"OutOfRangeReference", "&#1114112;&#0;", "\uFFFD\uFFFD"},
        HtmlCase{"UnknownReferenceKept", "&bogus; & alone", "&bogus; & alone"},
        HtmlCase{"LoneLessThanKept", "1 < 2 and 3 <4", "1 < 2 and 3 <4"},
        HtmlCase{"NonBreakingSpace", "a&nbsp;&nbsp;b", "a  b"},
        HtmlCase{"Utf8PassesThrough", "<p>caf\u00e9 \u2605</p>", "caf\u00e9 \u2605"},
        HtmlCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlToTextLimits, AHugePageIsCutAtTheCapOnACharacterBoundary) {
    // Each paragraph is 19 bytes of HTML and leaves 12 bytes of text plus a blank line, so twice
    // the cap in HTML still gives about one and a half times the cap in text, and the cut has to
    // happen.
    std::string html;
    while (html.size() < platform::HtmlText::kMaxText * 2) html += "<p>\u00e9\u00e9\u00e9 words</p>";
    std::string text = platform::HtmlText::ToText(html);
    EXPECT_LE(text.size(), platform::HtmlText::kMaxText);
    // The lower bound rules out a result that meets the cap by throwing most of the page away.
    EXPECT_GT(text.size(), platform::HtmlText::kMaxText / 2);
    // The last byte ends a character: no half of a two-byte sequence.
    unsigned char last = static_cast<unsigned char>(text.back());
    EXPECT_TRUE(last < 0x80 || (last & 0xC0) == 0x80);
    // The page's only non-ASCII character is é, the bytes C3 A9, so looking one byte back is
    // enough: C3 & E0 is C0, the mark of a two-byte lead.
    if ((last & 0xC0) == 0x80) { EXPECT_EQ(static_cast<unsigned char>(text[text.size() - 2]) & 0xE0, 0xC0); }
}

}  // namespace
