/*
 * Builds the prefab path from the current level number and renames the copy, "Level_7" for level
 * 7; a failed instantiation is logged and the scene continues without scenery.
 */
#include "gameplay/LevelScenery.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "progression/MapManager.h"

using namespace engine;

void LevelScenery::Awake() {
    const int level = MapManager::currentlevel;
    GameObject* scenery = Instantiate("Levels/level_" + std::to_string(level));
    if (!scenery) {
        Log::Error("No scenery for level " + std::to_string(level));
        return;
    }
    scenery->name = "Level_" + std::to_string(level);
    scenery->transform().SetPosition(glm::vec3(0));
}
