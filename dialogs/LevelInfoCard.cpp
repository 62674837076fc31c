#include "dialogs/LevelInfoCard.h"

#include <vector>

#include "gameplay/LevelFile.h"

namespace {
// The whole number a limit text starts with ("90" reads 90); 0 when there is none.
int LeadingInt(const std::string& s) {
    try {
        return std::stoi(s);
    } catch (...) {
        return 0;
    }
}
}  // namespace

LevelInfoCard ReadLevelInfoCard(std::string_view mapText, bool arcade) {
    LevelInfoCard card;
    // The card promises what the level will ask: a file the level manager refuses shows no values.
    LevelFileData checked = LevelFile::Parse(mapText, !arcade);
    if (!checked.valid) {
        card.valid = false;
        card.errorLine = checked.errorLine;
        card.error = checked.error;
        return card;
    }
    for (const std::string& line : LevelFile::Lines(mapText)) {
        if (line.rfind("totalarrow", 0) == 0) {
            std::vector<std::string> parts = LevelFile::Pieces(LevelFile::ValueOf(line, "totalarrow"));
            if (arcade) {
                card.limitLabel = "Arrow";
                if (!parts.empty()) card.arrows = parts[0];
            } else {
                card.limitLabel = "Time";
                if (parts.size() > 1) card.seconds = LeadingInt(parts[1]);
            }
        } else if (line.rfind("targetarrow", 0) == 0) {
            card.target = LevelFile::ValueOf(line, "targetarrow");
        }
    }
    return card;
}
