#pragma once
// Colour-blind-safe target rings: each ring face takes its colour from a palette that stays apart
// for eyes without red, green or blue cones (deuteranopia, protanopia, tritanopia), and carries
// its points as a number drawn on it, so no ring is told only by its colour.
#include <array>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace SafeRings {

// The rings by their trigger names, centre first, and the points written on each.
inline constexpr std::array<const char*, 5> kRings = {"yello", "red", "blue", "black", "white"};
inline constexpr std::array<int, 5> kPoints = {50, 40, 30, 20, 10};
// Gold, wine, blue, black and white: the centre stays gold.
inline constexpr std::array<engine::Color, 5> kPalette = {
    engine::Color(0xF2 / 255.0f, 0xC2 / 255.0f, 0x30 / 255.0f), engine::Color(0xAA / 255.0f, 0x33 / 255.0f, 0x77 / 255.0f),
    engine::Color(0x1D / 255.0f, 0x4E / 255.0f, 0xD8 / 255.0f), engine::Color(0, 0, 0), engine::Color(1, 1, 1)};

// Recolours every ring face of the loaded scene and writes its points on it. Returns the number
// of faces changed.
int Apply();

}  // namespace SafeRings

// On a ring's number: it goes with its ring when the ring's face is no longer drawn (a target
// whose parts fly apart hides them one by one).
class RingNumber : public engine::Component {
public:
    void Update() override;
};
