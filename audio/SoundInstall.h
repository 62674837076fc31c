#pragma once
// Registers the music and sound players and the settings dialog, and makes the game's own sounds (GameSounds) the clips
// that scene and template files name: "buttonTap" in a scene is GameSounds::Clip("buttonTap").
void InstallSounds();
