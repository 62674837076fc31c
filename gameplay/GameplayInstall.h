#pragma once
// Makes the level's components (level manager, bow, arrow, HUD, scenery) known to scene files.
void InstallGameplay();
