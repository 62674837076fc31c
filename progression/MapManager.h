#pragma once
// The level map's controller. For now only the level selected for play lives here: the map scene
// and its nodes come with the level map.
class MapManager {
public:
    // The level the player is about to play or is playing, for the whole run.
    static int currentlevel;
};
