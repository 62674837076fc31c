#include "gameplay/HitFeedback.h"

#include <algorithm>
#include <iterator>

#include "gameplay/SafeRings.h"

namespace HitFeedback {
namespace {
engine::Color Hex(const char* s) {
    engine::Color c;
    engine::Color::Parse(s, c);
    return c;
}
}  // namespace

Chip ChipOf(const std::string& ringName, bool colourSafe) {
    // The faces are the rings' own paint; light faces take a dark ink, dark ones white (the
    // colour-safe faces are as light or as dark as the ones they replace).
    struct Row {
        const char* ring;
        const char* face;
        const char* ink;
    };
    static const Row kRows[] = {{"yello", "#F2C230", "#2B1D00"},
                                {"red", "#D0302A", "#FFFFFF"},
                                {"blue", "#2F6FD0", "#FFFFFF"},
                                {"black", "#222222", "#FFFFFF"},
                                {"white", "#F4F1E8", "#1B263B"}};
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const Row& r = kRows[i];
        if (ringName != r.ring) continue;
        static_assert(std::size(kRows) == SafeRings::kRings.size());
        return {colourSafe ? SafeRings::kPalette[i] : Hex(r.face), Hex(r.ink)};
    }
    return {Hex("#1B263B"), Hex("#FFFFFF")};
}

Layout Place(glm::vec2 hit, glm::vec2 canvasSize, bool withBonus, const Sizes& sz, const std::optional<Box>& keepClear) {
    const glm::vec2 half = canvasSize * 0.5f;
    Layout l;
    l.score = hit + glm::vec2(0, kAboveHit + sz.score.y * 0.5f);
    float lo = l.score.x - sz.score.x * 0.5f, hi = l.score.x + sz.score.x * 0.5f;
    float bottom = l.score.y - sz.score.y * 0.5f, top = l.score.y + sz.score.y * 0.5f + sz.scoreRise;
    if (withBonus) {
        const float step = sz.score.x * 0.5f + kGap + sz.bonus.x * 0.5f;
        const bool right = hi + kGap + sz.bonus.x <= half.x - kSideClear;
        l.bonus = l.score + glm::vec2(right ? step : -step, 0);
        lo = std::min(lo, l.bonus.x - sz.bonus.x * 0.5f);
        hi = std::max(hi, l.bonus.x + sz.bonus.x * 0.5f);
        bottom = std::min(bottom, l.bonus.y - sz.bonus.y * 0.5f);
        top = std::max(top, l.bonus.y + sz.bonus.y * 0.5f + sz.bonusRise);
    }
    if (keepClear && lo < keepClear->max.x + kGap && hi > keepClear->min.x - kGap && bottom < keepClear->max.y &&
        top > keepClear->min.y) {
        // Aside to the right of the box or to its left: the hit's side first, unless the group
        // does not fit between the box and the canvas's side there.
        const float toRight = keepClear->max.x + kGap - lo, toLeft = keepClear->min.x - kGap - hi;
        const bool rightFits = hi + toRight <= half.x - kSideClear, leftFits = lo + toLeft >= -half.x + kSideClear;
        const bool hitRight = hit.x >= (keepClear->min.x + keepClear->max.x) * 0.5f;
        const float dx = (hitRight ? rightFits || !leftFits : !leftFits && rightFits) ? toRight : toLeft;
        l.score.x += dx;
        l.bonus.x += dx;
        lo += dx;
        hi += dx;
    }
    // Moved right or up first, then left or down: on a canvas too small for both, the group keeps
    // to the right and top clear lines.
    glm::vec2 shift(0);
    shift.x = std::max(0.0f, -half.x + kSideClear - lo);
    shift.x = std::min(shift.x, half.x - kSideClear - hi);
    shift.y = std::max(0.0f, -half.y + kBottomClear - bottom);
    shift.y = std::min(shift.y, half.y - kTopClear - top);
    l.score += shift;
    l.bonus += shift;
    return l;
}

}  // namespace HitFeedback
