#pragma once
// What the level info card shows, read from a level file: the limit kind's label and value and
// the hits required. A file the level itself would refuse gives nothing to show (valid false).
#include <optional>
#include <string>
#include <string_view>

struct LevelInfoCard {
    bool valid = true;
    int errorLine = 0;    // where the level file is wrong, when !valid
    std::string error;
    std::optional<std::string> limitLabel;  // "Arrow" or "Time", once a "totalarrow" line is read
    std::optional<std::string> arrows;      // arcade: the "totalarrow" A as written
    std::optional<int> seconds;             // time: the "totalarrow" T
    std::optional<std::string> target;      // the "targetarrow" remainder, trimmed
};

// arcade: the dialog manager's mode is arcade (the card shows arrows, otherwise seconds).
LevelInfoCard ReadLevelInfoCard(std::string_view mapText, bool arcade);
