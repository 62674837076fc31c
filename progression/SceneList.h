#pragma once
// The build's scene list, in build order: "Home" (the first scene), "Map", "Practice", then the
// levels "1" … "35". A few controls address a scene by its position in this list. Scene changes
// are routed here too: a scene this build lacks opens the nearest one it has.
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

    // True when the active scene is a level (none of "Home", "Map", "Practice").
    static bool InLevelScene();
    // True when the build has a scene file for the name (level numbers share the level scene).
    static bool SceneInBuild(const std::string& name);
    // `wanted` when this build has that scene; otherwise the nearest one it has on the way back
    // ("Map", then "Home", then the level being played), with one log line. Never a dead screen.
    static std::string PlayableScene(const std::string& wanted);
    // Loads PlayableScene(name) at once (at the end of this frame).
    static void LoadSceneOrFallback(const std::string& name);
};
