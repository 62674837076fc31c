/*
 * Turns stored preferences into usable play settings; aim values are snapped to kAimSteps on
 * reading and on stepping.
 */
#include "progression/PlayStyle.h"

#include <cmath>
#include <cstddef>

#include "progression/PrefKeys.h"

namespace PlayStyle {

namespace {
size_t NearestStep(float v) {
    size_t best = 0;
    // The strict comparison gives a tie to the slower step: 0.625 lies midway between 0.5 and 0.75
    // and becomes 0.5.
    for (size_t i = 1; i < kAimSteps.size(); ++i)
        if (std::fabs(kAimSteps[i] - v) < std::fabs(kAimSteps[best] - v)) best = i;
    return best;
}
}  // namespace

float AimSensitivity() {
    const float v = PrefKeys::Read(PrefKeys::AimSensitivity);
    // A NaN or infinity would win no comparison in NearestStep and end up at 0.5, so it gets the
    // normal speed instead.
    return std::isfinite(v) ? kAimSteps[NearestStep(v)] : 1.0f;
}

float StepAim(float current, int dir) {
    // Snapping comes first: 1.1 counts as 1.0, so one step up gives 1.25.
    size_t i = NearestStep(current);
    if (dir < 0 && i > 0) --i;
    if (dir > 0 && i + 1 < kAimSteps.size()) ++i;
    return kAimSteps[i];
}

bool LeftHanded() { return PrefKeys::Read(PrefKeys::LeftHanded) == 1; }
bool ColourSafeRings() { return PrefKeys::Read(PrefKeys::ColourSafeRings) == 1; }
bool ReducedMotion() { return PrefKeys::Read(PrefKeys::ReducedMotion) == 1; }

}  // namespace PlayStyle
