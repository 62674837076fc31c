#pragma once
// The level definition file ("Level/7"): one "key value" per line.
//
//   totalarrow 10/60      arrows (arcade) / seconds (time)
//   targetarrow 5         scoring hits required
//   mousespeed 0.05       aim acceleration step
//   autospeed 0.6         aim rotation factor
//   gem 5/10/20           gems for 1, 2 and 3 stars
//   lookineEndPoint 25/-25/12/-12   largest yaw, smallest yaw, largest pitch, smallest pitch
//
// A line is matched by the key it starts with (no leading blanks); every occurrence of the key is
// removed from the line and the rest trimmed. Unknown lines are ignored. A value that is not a
// finite number, a value outside its range (below), a missing limit element, too many values or a
// largest look limit below its smallest makes the file invalid at that line.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LevelFileData {
    std::optional<int> limit;          // the element of "totalarrow" for the mode in force
    std::optional<int> targetArrow;
    std::optional<float> mouseSpeed;
    std::optional<float> autoSpeed;
    std::array<std::optional<int>, 3> gem;
    std::array<std::optional<int>, 4> lookingEndPoint;

    bool valid = true;
    int errorLine = 0;     // 1-based line of the file (counting every line feed)
    std::string error;     // what was wrong there
};

namespace LevelFile {

// The range of each value, both ends included.
struct Range {
    double lo, hi;
    bool Holds(int v) const { return v >= lo && v <= hi; }
    // A decimal value is read as a float: the ends too, so that "0.01" holds 0.01.
    bool Holds(float v) const { return v >= float(lo) && v <= float(hi); }
};
inline constexpr Range kArrows{1, 100};         // "totalarrow" A
inline constexpr Range kSeconds{1, 3600};       // "totalarrow" T: up to an hour
inline constexpr Range kTarget{1, 100};         // "targetarrow"
inline constexpr Range kMouseSpeed{0.001, 1};   // "mousespeed"
inline constexpr Range kAutoSpeed{0.01, 10};    // "autospeed"
inline constexpr Range kGem{0, 1000};           // each "gem" reward
inline constexpr Range kLookAngle{-90, 90};     // each "lookineEndPoint" angle, in degrees

// useTimeElement: the dialog manager exists and its mode is time (the second "totalarrow" value).
LevelFileData Parse(std::string_view text, bool useTimeElement);
// The remainder of a line after removing every occurrence of key, trimmed of blanks, tabs and CRs.
std::string ValueOf(std::string_view line, std::string_view key);
// A value split at every "/", empty pieces dropped ("10/90" -> "10", "90").
std::vector<std::string> Pieces(std::string_view value);
// The file's lines split at line feeds, empty lines dropped.
std::vector<std::string> Lines(std::string_view text);
}  // namespace LevelFile
