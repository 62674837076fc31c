/*
 * Knows the game's scene names and picks one that can be loaded. LoadSceneOrFallback passes the
 * wanted name through PlayableScene, which checks for the scene's file on disk and otherwise tries
 * substitutes.
 */
#include "progression/SceneList.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/resources/Resources.h"
#include "progression/MapManager.h"

using namespace engine;

const std::vector<std::string>& SceneList::Names() {
    static const std::vector<std::string> names = [] {
        // The order fixes the indices used by At: three named scenes come first, so level 1 has
        // index 3 and level n has index n + 2.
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

bool SceneList::InLevelScene() {
    const std::string& n = SceneManager::GetActiveScene().name;
    // Works by exclusion: a name outside these three counts as a level, even one that is not in
    // Names.
    return n != "Home" && n != "Map" && n != "Practice";
}

bool SceneList::SceneInBuild(const std::string& name) {
    if (name.empty()) return false;
    std::error_code ec;
    // With the error_code overload a failed file lookup gives false instead of throwing.
    return std::filesystem::is_regular_file(std::filesystem::path(Resources::Root()) / Resources::SceneFile(name), ec);
}

std::string SceneList::PlayableScene(const std::string& wanted) {
    if (SceneInBuild(wanted)) return wanted;
    // The clamp matters on a new store, where currentlevel may be 0: the last substitute is then
    // "1".
    std::string level = std::to_string(std::clamp(MapManager::currentlevel, 1, kLevelCount));
    for (const std::string& other : {std::string("Map"), std::string("Home"), level}) {
        if (!SceneInBuild(other)) continue;
        Log::Warning("Scene \"" + wanted + "\" is not in this build: loading \"" + other + "\" instead");
        return other;
    }
    Log::Error("Scene \"" + wanted + "\" is not in this build and there is no scene to go back to");
    return wanted;
}

void SceneList::LoadSceneOrFallback(const std::string& name) { SceneManager::LoadScene(PlayableScene(name)); }
