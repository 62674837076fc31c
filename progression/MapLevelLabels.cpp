/*
 * Scans a level file line by line and builds the two label texts of a map node.
 */
#include "progression/MapLevelLabels.h"

#include <vector>

#include "gameplay/LevelFile.h"

MapLevelLabels ReadMapLevelLabels(std::string_view levelText) {
    MapLevelLabels labels;
    for (const std::string& line : LevelFile::Lines(levelText)) {
        // rfind from position 0 matches only at the line's start, so the key further along does
        // not count.
        if (line.rfind("totalarrow", 0) == 0) {
            std::vector<std::string> parts = LevelFile::Pieces(LevelFile::ValueOf(line, "totalarrow"));
            if (!parts.empty()) labels.arrow = "Arrows " + parts[0];
        } else if (line.rfind("targetarrow", 0) == 0) {
            labels.target = "Target " + LevelFile::ValueOf(line, "targetarrow");
        }
    }
    return labels;
}
