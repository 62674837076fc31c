#pragma once
// Makes the home screen's, the map's, the bow patterns' and the loading bar's components and the
// button actions their scenes and templates name known to scene files.
void InstallProgression();
