#pragma once
// A clip under construction: mono float samples at SoundDsp::kRate. A looping buffer is a ring:
// whatever is written past the end lands at the start (the tail of the last bar rings under the
// first), and its filters and room run round the ring until they settle, so the last sample
// flows into the first like any other neighbour. A one-shot drops what falls outside.
#include <cstddef>
#include <vector>

class SoundBuffer {
public:
    SoundBuffer(double seconds, bool loops);

    std::vector<float>& samples() { return s_; }
    const std::vector<float>& samples() const { return s_; }
    long size() const { return long(s_.size()); }
    bool loops() const { return loops_; }
    // The sample index of a time in seconds.
    static long Index(double seconds);

    void Add(long i, float v) {
        const long n = long(s_.size());
        if (loops_) {
            if (i >= n) i %= n;
            else if (i < 0) i = (i % n + n) % n;
        } else if (i < 0 || i >= n) {
            return;
        }
        s_[size_t(i)] += v;
    }
    // Adds another buffer's samples starting at sample `at`, times `gain`.
    void Mix(const std::vector<float>& other, long at, float gain);

    // A gentle one-pole low-pass over the whole clip.
    void LowPass(double cutoff);
    // A small room: `decay` seconds to fall by 60 dB, `wet` the share of reverberant sound.
    void Room(double decay, float wet);
    // Soft saturation after a gain of `drive` (1 = unity).
    void Saturate(float drive);
    // The last step of every clip: no DC, one-shots fade in and out over `fade` seconds, and the
    // peak sits at `peakDb` dBFS.
    void Finish(double peakDb, double fade = 0.003);
    // Finish, but the level set by how loud the clip sounds (ClipStats::loudness, its loudest
    // 0.4 s ear-weighted) rather than by its peak: the effects sit at set levels against the
    // music whatever their shape.
    void FinishLoudness(double loudness, double fade = 0.003);

private:
    // Runs `step` over every sample in order; a ring runs it round once first to settle the
    // state, so the second, kept round starts where the first ended.
    template <class Step>
    void Process(Step step);

    std::vector<float> s_;
    bool loops_;
};
