#include "audio/SoundBuffer.h"

#include <algorithm>
#include <cmath>

#include "audio/ClipStats.h"
#include "audio/SoundDsp.h"
#include "audio/SoundReverb.h"

SoundBuffer::SoundBuffer(double seconds, bool loops) : s_(size_t(std::max(1L, Index(seconds)))), loops_(loops) {}

long SoundBuffer::Index(double seconds) { return std::lround(seconds * SoundDsp::kRate); }

void SoundBuffer::Mix(const std::vector<float>& other, long at, float gain) {
    const long n = long(s_.size()), m = long(other.size());
    if (!loops_) {
        long from = std::max(0L, -at), to = std::min(m, n - at);
        for (long i = from; i < to; ++i) s_[size_t(at + i)] += gain * other[size_t(i)];
        return;
    }
    // Round the ring in contiguous runs.
    long pos = ((at % n) + n) % n;
    long i = 0;
    while (i < m) {
        long run = std::min(m - i, n - pos);
        float* dst = s_.data() + pos;
        const float* src = other.data() + i;
        for (long k = 0; k < run; ++k) dst[k] += gain * src[k];
        i += run;
        pos = 0;
    }
}

template <class Step>
void SoundBuffer::Process(Step step) {
    if (loops_) {
        // The settling round: its output is thrown away, only the state is kept.
        for (float v : s_) (void)step(v);
    }
    for (float& v : s_) v = step(v);
}

void SoundBuffer::LowPass(double cutoff) {
    SoundDsp::OnePole lp(cutoff);
    Process([&](float x) { return lp.Low(x); });
}

void SoundBuffer::Room(double decay, float wet) {
    SoundReverb room(decay, 0.35f);
    Process([&](float x) { return x + wet * room.Run(x); });
}

void SoundBuffer::Saturate(float drive) {
    for (float& v : s_) v = SoundDsp::SoftClip(drive * v) / std::max(1e-3f, drive);
}

void SoundBuffer::Finish(double peakDb, double fade) {
    const size_t n = s_.size();
    if (loops_) {
        // A constant offset changes no step, so the ring's seam survives.
        double mean = 0;
        for (float v : s_) mean += v;
        mean /= double(n);
        for (float& v : s_) v -= float(mean);
    } else {
        size_t f = std::min(n / 2, size_t(std::max(1L, Index(fade))));
        for (size_t i = 0; i < f; ++i) {
            float g = float(i) / float(f);
            g = g * g * (3 - 2 * g);
            s_[i] *= g;
            s_[n - 1 - i] *= g;
        }
        // What mean is left goes out under a raised cosine spanning the clip: a subsonic bow of
        // a fraction of a percent that keeps both ends at silence.
        double mean = 0;
        for (float v : s_) mean += v;
        mean /= double(n);
        for (size_t i = 0; i < n; ++i) {
            double w = 1 - std::cos(2 * SoundDsp::kPi * double(i) / double(n - 1));  // mean 1
            s_[i] -= float(mean * w);
        }
    }
    float peak = 0;
    for (float v : s_) peak = std::max(peak, std::fabs(v));
    if (peak > 0) {
        float g = float(SoundDsp::Db(peakDb)) / peak;
        for (float& v : s_) v *= g;
    }
}

void SoundBuffer::FinishLoudness(double loudness, double fade) {
    Finish(0.0, fade);
    double now = ClipStats::Loudness(s_, SoundDsp::kRate, loops_).loudness;
    float g = float(SoundDsp::Db(loudness - now));
    for (float& v : s_) v *= g;
}
