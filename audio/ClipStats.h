#pragma once
// Measurements of a clip that say whether it is fit to play: its peak, its DC offset, its
// loudness, and for a loop how hard the jump from the last sample back to the first is
// compared with the clip's ordinary sample-to-sample steps.
#include <vector>

struct ClipStats {
    double seconds = 0;
    double peak = 0;      // largest |sample|, linear
    double peakDb = 0;    // the same in dBFS (-inf for silence)
    double dc = 0;        // mean sample value
    double rms = 0;
    double rmsStep = 0;   // rms of s[i+1] - s[i] over the clip
    double seamStep = 0;  // |s[0] - s[n-1]|: the step a loop takes at its seam
    double seamRatio = 0; // seamStep / rmsStep: the seam against the whole clip's steps
    double seamLocal = 0; // seamStep / rms of the steps within 10 ms either side of the seam:
                          // about 1 when the seam looks like its neighbourhood, large for a click
    double endLevel = 0;  // max(|s[0]|, |s[n-1]|): a one-shot should start and end at silence

    static ClipStats Measure(const std::vector<float>& samples, int sampleRate);
};
