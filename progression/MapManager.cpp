#include "progression/MapManager.h"

int MapManager::currentlevel = 0;
