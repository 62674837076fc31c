/*
 * Turns a buffer of samples into figures for level, seam, ring time and spectrum. Measure takes
 * the plain figures straight from the samples, then gets the loudness pair from Loudness and lets
 * Spectrum write its three results into the same ClipStats. Loudness also runs alone: it filters
 * the clip through two biquads, then slides a window over the running energy. Both entry points
 * return default figures for an empty clip or a rate of zero or less, before anything is divided.
 */
#include "audio/ClipStats.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A second-order section (direct form I), coefficients already divided by a0.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The last two inputs and outputs. They start at zero, as if silence came before, so each
    // signal needs its own Biquad.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value moves along first; the other order would overwrite it before it is kept.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    static Biquad Make(double b0, double b1, double b2, double a0, double a1, double a2) {
        Biquad q;
        q.b0 = b0 / a0;
        q.b1 = b1 / a0;
        q.b2 = b2 / a0;
        q.a1 = a1 / a0;
        q.a2 = a2 / a0;
        return q;
    }
    static Biquad HighPass(double f, double q, int rate) {
        double w = 2 * kPi * f / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
        // The three b terms sum to zero, so a constant offset dies away to nothing.
        return Make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }
    // A shelf of `db` above `f`, slope 1.
    static Biquad HighShelf(double f, double db, int rate) {
        // A is the square root of the shelf's gain: 4 dB gives A = 1.259, and the top of the band
        // is raised by A * A = 1.585, while DC keeps a gain of 1.
        double A = std::pow(10.0, db / 40), w = 2 * kPi * f / rate, c = std::cos(w);
        double alpha = std::sin(w) / std::sqrt(2.0), r = 2 * std::sqrt(A) * alpha;
        return Make(A * ((A + 1) + (A - 1) * c + r), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - r),
                    (A + 1) - (A - 1) * c + r, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - r);
    }
};

double LoudnessDb(double meanSquare) {
    // Silence gets the floor of -200, the same as Level's default, instead of the logarithm of
    // zero.
    return meanSquare > 0 ? 10 * std::log10(meanSquare) - 0.69 : -200;
}

// The ear-weighted clip. A loop's filters run round the ring once first, so its start hears the
// end before it as a neighbour.
std::vector<double> EarWeighted(const std::vector<float>& s, int rate, bool ring) {
    Biquad shelf = Biquad::HighShelf(1500, 4.0, rate), low = Biquad::HighPass(38, 0.5, rate);
    // The output of this pass is dropped; only the filter history it leaves behind matters.
    if (ring)
        for (float v : s) low.Run(shelf.Run(v));
    std::vector<double> w(s.size());
    for (size_t i = 0; i < s.size(); ++i) w[i] = low.Run(shelf.Run(s[i]));
    return w;
}

// In-place radix-2 transform. The length must be a power of two, or the butterflies would index
// past the end. The result is not scaled, which cancels out in Spectrum's ratios.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // j counts in bit-reversed order, carrying from the top bit down: for n = 8 it runs 4, 2, 6, 1
    // and so on. Swapping only when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> step = std::polar(1.0, -2 * kPi / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < len / 2; ++k) {
                // Both values are read before either slot is overwritten.
                std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// The power spectrum summed over Hann-windowed frames (half overlapped; the last padded with
// silence), then its centroid and the shares below and above the given frequencies.
void Spectrum(const std::vector<float>& s, int rate, ClipStats& c) {
    const size_t frame = 4096, hop = frame / 2;
    std::vector<double> window(frame), power(frame / 2 + 1, 0.0);
    // Dividing by frame, not frame - 1, makes two windows half a frame apart add up to exactly 1.
    for (size_t i = 0; i < frame; ++i) window[i] = 0.5 - 0.5 * std::cos(2 * kPi * double(i) / double(frame));
    std::vector<std::complex<double>> a(frame);
    for (size_t at = 0; at < s.size(); at += hop) {
        for (size_t i = 0; i < frame; ++i) a[i] = at + i < s.size() ? window[i] * s[at + i] : 0.0;
        Fft(a);
        // The input is real, so the bins above frame / 2 only mirror these.
        for (size_t k = 0; k < power.size(); ++k) power[k] += std::norm(a[k]);
    }
    double total = 0, moment = 0, low = 0, high = 0;
    for (size_t k = 1; k < power.size(); ++k) {  // the DC bin is no frequency
        double f = double(k) * rate / double(frame);
        total += power[k];
        moment += f * power[k];
        if (f < 200) low += power[k];
        if (f > 2000) high += power[k];
    }
    // A silent clip keeps its zeros rather than dividing by zero.
    if (total <= 0) return;
    c.centroidHz = moment / total;
    c.lowShare = low / total;
    c.highShare = high / total;
}

}  // namespace

ClipStats::Level ClipStats::Loudness(const std::vector<float>& s, int sampleRate, bool loops) {
    Level level;
    const size_t n = s.size();
    if (!n || sampleRate <= 0) return level;
    // A loop is a ring (it is heard round and round), a one-shot is followed by silence. The
    // loudest 0.4 s stretch, stepped by 10 ms.
    std::vector<double> weighted = EarWeighted(s, sampleRate, loops);
    // prefix[i] is the energy of the first i samples, so a stretch of any length costs one
    // subtraction.
    std::vector<double> prefix(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + weighted[i] * weighted[i];
    level.loudnessMean = LoudnessDb(prefix[n] / double(n));
    const size_t span = size_t(0.4 * sampleRate), hop = size_t(std::max(1, sampleRate / 100));
    double top = 0;
    for (size_t at = 0; at < n; at += hop) {
        double e = 0;
        // A loop's stretch past the end takes the rest from the start: with n = 30000, span =
        // 17640 and at = 22050, that is 7950 samples from the tail and prefix[9690] from the head.
        if (at + span <= n) e = prefix[at + span] - prefix[at];
        else if (loops && span <= n) e = prefix[n] - prefix[at] + prefix[at + span - n];
        else e = prefix[n] - prefix[at];
        // Dividing by the full span counts the missing part as silence: 0.1 s of sound reads about
        // 6 dB lower than 0.4 s at the same level.
        top = std::max(top, e / double(span));
        // Later starts in a one-shot would only lose energy; a loop goes on because its stretches
        // wrap.
        if (at + span >= n && !loops) break;
    }
    level.loudness = LoudnessDb(top);
    return level;
}

ClipStats ClipStats::Measure(const std::vector<float>& s, int sampleRate, bool loops) {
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
    c.seamRatio = c.rmsStep > 0 ? c.seamStep / c.rmsStep : 0;
    // The steps around the seam, the seam itself left out.
    size_t w = std::min(n / 2, size_t(sampleRate / 100));
    double localSq = 0;
    size_t localN = 0;
    // a walks forward from the start and b backward from the end. w is at most n / 2, so the two
    // sides never share a step; with w below 2 there are none, and seamLocal ends up 0.
    for (size_t i = 1; i < w; ++i) {
        double a = double(s[i]) - s[i - 1], b = double(s[n - i]) - s[n - i - 1];
        localSq += a * a + b * b;
        localN += 2;
    }
    double localStep = localN ? std::sqrt(localSq / double(localN)) : 0;
    c.seamLocal = localStep > 0 ? c.seamStep / localStep : 0;
    c.endLevel = std::max(std::fabs(double(s.front())), std::fabs(double(s.back())));

    Level level = Loudness(s, sampleRate, loops);
    c.loudness = level.loudness;
    c.loudnessMean = level.loudnessMean;
    const size_t hop = size_t(std::max(1, sampleRate / 100));

    // How long it rings: 10 ms stretches against the loudest one.
    std::vector<double> frames;
    for (size_t at = 0; at < n; at += hop) {
        double e = 0;
        size_t end = std::min(n, at + hop);
        for (size_t i = at; i < end; ++i) e += double(s[i]) * s[i];
        // The last stretch may be short, so it is averaged over its own length, not over hop.
        frames.push_back(e / double(end - at));
    }
    double top = *std::max_element(frames.begin(), frames.end());
    if (top > 0) {
        const double floor = top * std::pow(10.0, -30.0 / 10);
        // Starting values that any match replaces; the loudest stretch always matches, so first
        // ends up no greater than last.
        size_t first = frames.size(), last = 0;
        for (size_t k = 0; k < frames.size(); ++k)
            if (frames[k] >= floor) {
                first = std::min(first, k);
                last = k;
            }
        // Quiet gaps in between count too: stretches 3 to 27 at 44100 Hz give 25 * 441 / 44100 =
        // 0.25 s.
        c.ringSeconds = double(last - first + 1) * double(hop) / sampleRate;
    }

    Spectrum(s, sampleRate, c);
    return c;
}
