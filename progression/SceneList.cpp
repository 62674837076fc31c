/*
 * Builds the scene names once, on first use, and answers position and name lookups from that one
 * shared list; level n sits at index n + 2, so At(3) gives "1".
 */
#include "progression/SceneList.h"

#include <algorithm>

const std::vector<std::string>& SceneList::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{"Home", "Map", "Practice"};
        for (int level = 1; level <= kLevelCount; ++level) n.push_back(std::to_string(level));
        return n;
    }();
    return names;
}

std::string SceneList::At(int index) {
    const auto& names = Names();
    return index >= 0 && index < int(names.size()) ? names[index] : std::string();
}

bool SceneList::Contains(const std::string& name) {
    const auto& names = Names();
    return std::find(names.begin(), names.end(), name) != names.end();
}
