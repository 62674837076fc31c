#pragma once
// Names for the rows of a parameterised test, made from the row's readable text: gtest takes
// letters, digits and '_' in a test name, so every other character becomes '_'
// ("raised, pitched" -> "raised__pitched").
#include <cctype>
#include <string>
#include <string_view>

namespace qf {

inline std::string CaseName(std::string_view text) {
    std::string n(text);
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

}  // namespace qf
