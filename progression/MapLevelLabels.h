#pragma once
// The arrow and target counts a map node shows, read from its level's file: "Arrows " and the
// first "totalarrow" value (the arcade count, whatever the mode), "Target " and the "targetarrow"
// remainder. A label the file says nothing about stays as the scene has it (empty here).
#include <optional>
#include <string>
#include <string_view>

struct MapLevelLabels {
    std::optional<std::string> arrow;
    std::optional<std::string> target;
};

MapLevelLabels ReadMapLevelLabels(std::string_view levelText);
