/*
 * Gathers a clip's level and step sizes in one pass, then weighs its loop seam against them and
 * against the steps near both ends.
 */
#include "audio/ClipStats.h"

#include <algorithm>
#include <cmath>
#include <limits>

// An empty clip or a rate of zero or less returns the zero defaults.
ClipStats ClipStats::Measure(const std::vector<float>& s, int sampleRate) {
    ClipStats c;
    if (s.empty() || sampleRate <= 0) return c;
    const size_t n = s.size();
    double sum = 0, sq = 0, stepSq = 0;
    for (size_t i = 0; i < n; ++i) {
        double v = s[i];
        sum += v;
        sq += v * v;
        c.peak = std::max(c.peak, std::fabs(v));
        if (i) {
            double d = v - s[i - 1];
            stepSq += d * d;
        }
    }
    c.seconds = double(n) / sampleRate;
    c.peakDb = c.peak > 0 ? 20 * std::log10(c.peak) : -std::numeric_limits<double>::infinity();
    c.dc = sum / double(n);
    c.rms = std::sqrt(sq / double(n));
    c.rmsStep = n > 1 ? std::sqrt(stepSq / double(n - 1)) : 0;
    c.seamStep = std::fabs(double(s.front()) - double(s.back()));
    // Samples 0, 0.5, 1 have a seam of 1 and an rms step of 0.5, giving 2.
    c.seamRatio = c.rmsStep > 0 ? c.seamStep / c.rmsStep : 0;
    // The steps around the seam, the seam itself left out.
    size_t w = std::min(n / 2, size_t(sampleRate / 100));
    double localSq = 0;
    size_t localN = 0;
    // At 48000 Hz w is at most 480, so up to 479 steps count on each side; n / 2 keeps the sides
    // of a short clip apart.
    for (size_t i = 1; i < w; ++i) {
        double a = double(s[i]) - s[i - 1], b = double(s[n - i]) - s[n - i - 1];
        localSq += a * a + b * b;
        localN += 2;
    }
    double localStep = localN ? std::sqrt(localSq / double(localN)) : 0;
    c.seamLocal = localStep > 0 ? c.seamStep / localStep : 0;
    c.endLevel = std::max(std::fabs(double(s.front())), std::fabs(double(s.back())));
    return c;
}
