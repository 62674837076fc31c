#pragma once
// The label markup: <b>…</b>, <i>…</i>, <color=#RRGGBB>…</color> (also #RRGGBBAA) and
// <size=N>…</size>, nested freely. A tag that is not one of these, or a closing tag with nothing
// open to close, is shown as the text it is; a tag left open runs to the end of the label.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool hasColor = false;
    Color color;
    float size = 0;  // font size in canvas units; 0 = the label's own size
    bool operator==(const TextStyle&) const = default;
};

struct TextRun {
    std::u32string text;
    TextStyle style;
};

class RichText {
public:
    // Splits the label into runs of one style each. With rich = false the whole text is one
    // plain run, tags included.
    static std::vector<TextRun> Parse(std::string_view utf8, bool rich = true);
    // UTF-8 to code points; a malformed sequence becomes U+FFFD.
    static std::u32string DecodeUtf8(std::string_view utf8);
    static std::string EncodeUtf8(std::u32string_view text);
};

}  // namespace engine
