#pragma once
// Measurements of a clip that say whether it is fit to play: its peak, its DC offset, its
// loudness, and for a loop how hard the jump from the last sample back to the first is
// compared with the clip's ordinary sample-to-sample steps. Also how it sounds to the ear: how
// loud its loudest moment is, how long it rings, and where its energy lies in the spectrum.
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

    // Loudness as the ear weighs it: a 38 Hz high-pass for what it barely hears and a +4 dB
    // shelf above 1.5 kHz where it is keenest, then the weighted mean square in dB less 0.69 (a
    // full-scale 1 kHz sine reads about -3). A sound shorter than the ear's 0.4 s integration
    // counts as that stretch with silence after it, so a click is quieter than a held note of
    // the same peak.
    double loudness = -200;      // the loudest 0.4 s stretch (a loop's stretches run round the ring)
    double loudnessMean = -200;  // over the whole clip: the level of a music bed
    // Seconds from the first to the last 10 ms stretch within 30 dB of the loudest one: how long
    // the sound is heard, tail included, whatever silence pads the clip.
    double ringSeconds = 0;
    // Where the energy lies: the power spectrum's centre of mass, and the shares of the power
    // below 200 Hz (body) and above 2 kHz (brightness).
    double centroidHz = 0;
    double lowShare = 0;
    double highShare = 0;

    // `loops`: the clip is heard round and round (its loudest stretch may span the seam).
    static ClipStats Measure(const std::vector<float>& samples, int sampleRate, bool loops = false);
    // The two loudness figures alone (what a clip's maker needs to set its level).
    struct Level {
        double loudness = -200, loudnessMean = -200;
    };
    static Level Loudness(const std::vector<float>& samples, int sampleRate, bool loops);
};
