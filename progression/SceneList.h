#pragma once
// The build's scene list, in build order: "Home" (the first scene), "Map", "Practice", then the
// levels "1" … "35". A few controls address a scene by its position in this list.
#include <string>
#include <vector>

class SceneList {
public:
    static constexpr int kLevelCount = 35;

    static const std::vector<std::string>& Names();
    // The scene at that position (0 is "Home"); "" outside the list.
    static std::string At(int index);
    // True for the names of the list.
    static bool Contains(const std::string& name);
};
