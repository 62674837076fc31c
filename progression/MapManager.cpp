#include "progression/MapManager.h"

MapManager* MapManager::_instance = nullptr;
int MapManager::currentlevel = 0;

void MapManager::Awake() { _instance = this; }

void MapManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}
