#pragma once
// The player's own ways to play, each a stored setting that leaves the game as it is while absent:
// the aim's turning speed, the HUD for the left hand, colour-blind-safe target rings and a camera
// that cuts instead of flying.
#include <array>

namespace PlayStyle {

// The aim speeds the settings step through; 1.0 is the game's own.
inline constexpr std::array<float, 6> kAimSteps = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f};

// The stored aim factor on its nearest step (a store edited by hand cannot make the aim stop or
// race).
float AimSensitivity();
// One step slower (dir < 0) or faster (dir > 0) than `current`, kept at the ends.
float StepAim(float current, int dir);
bool LeftHanded();
bool ColourSafeRings();
bool ReducedMotion();

}  // namespace PlayStyle
