#pragma once
// A page's readable text, as the desktop web view shows it: tags dropped, paragraphs and line
// breaks kept, character references decoded. Nothing of the page runs: the content of script,
// style, noscript, template, head and comments is dropped whole. Never throws; any input gives
// some text.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class HtmlText {
public:
    static constexpr size_t kMaxText = 256u << 10;  // bytes of text kept; the rest is cut

    static std::string ToText(std::string_view html);
};

}  // namespace platform
