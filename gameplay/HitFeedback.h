#pragma once
// How a scoring hit shows its points: a chip in the colour of the ring that was hit, popping up
// where the arrow went in, and for a centre hit the bonus badge beside it, both kept inside the
// canvas and clear of the HUD for their whole rise.
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Color.h"

namespace HitFeedback {

// A pop-up's solid face and the ink of its text.
struct Chip {
    engine::Color face;
    engine::Color ink;
};

// The chip of a ring by its trigger name ("yello" ... "white"), in the ring's own paint, or with
// `colourSafe` in the colour-safe palette the rings then wear; any other target gets the plain one.
Chip ChipOf(const std::string& ringName, bool colourSafe = false);

// Sizes and rises, canvas units.
struct Sizes {
    glm::vec2 score{150, 70};  // the points chip
    float scoreRise = 100;     // how far it rises
    glm::vec2 bonus{110, 64};  // the badge at its full scale
    float bonusRise = 150;
};

// Where the pop-ups start (canvas units from the canvas centre).
struct Layout {
    glm::vec2 score{0};
    glm::vec2 bonus{0};
};

// A box on the canvas (canvas units from its centre), such as the numbers written on the rings.
struct Box {
    glm::vec2 min{0}, max{0};
};

// Places the points chip just above the hit and, with a bonus, the badge beside it (to its right
// unless that leaves the canvas). When their rise would pass over `keepClear` (the hit target's
// ring numbers), both step aside, to the side of the hit where they fit. Then both move together
// until every rect of their rise lies inside the canvas, below the HUD's top band and above its
// bottom bar.
Layout Place(glm::vec2 hit, glm::vec2 canvasSize, bool withBonus, const Sizes& sizes = {},
             const std::optional<Box>& keepClear = std::nullopt);

// The top band and the bottom bar of the HUD that the pop-ups keep clear of, and the side margin.
constexpr float kTopClear = 160;
constexpr float kBottomClear = 56;
constexpr float kSideClear = 16;
// Between the points chip and the badge, and between the hit and the chip's lower edge.
constexpr float kGap = 16;
constexpr float kAboveHit = 12;
// The badge follows the points by this many seconds.
constexpr float kBonusDelay = 0.25f;

}  // namespace HitFeedback
