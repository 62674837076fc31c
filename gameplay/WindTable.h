#pragma once
// How the wind bends an arrow: an offset (x, y) added to the launch impulse, by speed band and
// direction, with a drift step that depends on the bow pattern in use.
#include <array>
#include <string>

#include "gameplay/GameTypes.h"

namespace WindTable {

constexpr int kTableSize = 20;  // elements 0..16 are filled
// The offset every table starts from (element 0 of Y_val): the lift of an undrifted shot, m/s.
constexpr float kBaseLift = 5.6f;
using Curve = std::array<float, kTableSize>;

// Drift per band for the pattern flags "selectedpattern1..3" (tested 1, 2, 3; the last set wins).
float DriftStep(bool pattern1, bool pattern2, bool pattern3);
// The band of a wind speed in km/h: -1 below 10 (offset unchanged), 0 for [10, 50), 1 for [50, 60),
// one band per 10 km/h, 16 from 200 on.
int Band(float speed);
// Fills X_val and Y_val for a direction by repeated float addition from (0, 5.6).
// False (tables untouched) for a direction outside 0..6.
bool Build(int airmode, float step, Curve& X_val, Curve& Y_val);
// The way a direction carries the arrow, as the signs (sx, sy) of its drift in world x and y
// (wind from the left pushes right: (+1, 0)). False (sx, sy untouched) outside 0..6.
bool Push(int airmode, float& sx, float& sy);
// The indicator's turn about its local z axis, as quaternion components (z, w).
bool IndicatorTurn(int airmode, float& z, float& w);
// "73km/h" for 73.62: the speed's decimal text up to its first ".", then "km/h".
std::string BoardText(float speed);

}  // namespace WindTable
