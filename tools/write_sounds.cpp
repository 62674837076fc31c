// Writes every game sound to OUTDIR/<name>.wav (16-bit mono) and prints, per clip, how long it
// took to make, its length, peak, DC offset, rms level, for loops the seam (the jump from the
// last sample to the first over the rms sample-to-sample step of the whole clip / of the 10 ms
// either side of the seam; about 1 is an ordinary step), for one-shots the level at the ends, and
// how it sounds: its loudest 0.4 s and its whole-clip level (ear-weighted, loudness units), how
// far it sits above the level music as the music player plays it (effects: their loudest 0.4 s;
// music: its whole-clip level), how long it rings, its spectral centroid and its shares of power
// below 200 Hz and above 2 kHz.
//   build/write_sounds OUTDIR
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/ClipStats.h"
#include "audio/GameSounds.h"
#include "audio/MusicManager.h"
#include "engine/audio/AudioClip.h"

namespace {

void Put(std::ofstream& f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(char((v >> (8 * i)) & 0xff));
}

bool WriteWav(const std::string& path, const std::vector<float>& s, int rate) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    uint32_t data = uint32_t(s.size() * 2);
    f.write("RIFF", 4);
    Put(f, 36 + data, 4);
    f.write("WAVEfmt ", 8);
    Put(f, 16, 4);
    Put(f, 1, 2);  // PCM
    Put(f, 1, 2);  // mono
    Put(f, uint32_t(rate), 4);
    Put(f, uint32_t(rate * 2), 4);
    Put(f, 2, 2);
    Put(f, 16, 2);
    f.write("data", 4);
    Put(f, data, 4);
    for (float v : s) {
        long q = std::lround(double(v) * 32767.0);
        q = q > 32767 ? 32767 : q < -32768 ? -32768 : q;
        Put(f, uint32_t(uint16_t(int16_t(q))), 2);
    }
    return bool(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    std::filesystem::path dir(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    struct Row {
        const GameSounds::Entry* entry;
        double ms;
        ClipStats stats;
    };
    std::vector<Row> rows;
    double effectsMs = 0, musicMs = 0, bed = 0;
    int failures = 0;
    for (const auto& e : GameSounds::Catalog()) {
        auto start = std::chrono::steady_clock::now();
        auto clip = GameSounds::Generate(e.name);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        (e.music ? musicMs : effectsMs) += ms;
        if (!clip) {
            ++failures;
            continue;
        }
        rows.push_back({&e, ms, ClipStats::Measure(clip->samples(), clip->sampleRate(), e.loops)});
        // The bed the effects play over: the level music at the music player's share.
        if (e.name == "levelMusic") bed = rows.back().stats.loudnessMean + 20 * std::log10(MusicManager::kMusicShare);
        std::string path = (dir / (e.name + ".wav")).string();
        if (!WriteWav(path, clip->samples(), clip->sampleRate())) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    std::printf("%-12s %6s %7s %8s %9s %7s %11s %8s %7s %7s %7s %6s %7s %5s %5s\n", "clip", "ms", "seconds",
                "peak dB", "dc", "rms dB", "seam g/l", "ends", "loud", "mean", "vs bed", "ring s", "centre", "<200", ">2k");
    for (const Row& r : rows) {
        const ClipStats& c = r.stats;
        char seam[32] = "-";
        if (r.entry->loops) std::snprintf(seam, sizeof seam, "%.2f/%.2f", c.seamRatio, c.seamLocal);
        double heard = r.entry->music ? c.loudnessMean + 20 * std::log10(MusicManager::kMusicShare) : c.loudness;
        std::printf("%-12s %6.1f %7.3f %8.2f %9.1e %7.1f %11s %8.1e %7.1f %7.1f %+7.1f %6.2f %7.0f %5.2f %5.2f\n",
                    r.entry->name.c_str(), r.ms, c.seconds, c.peakDb, c.dc, 20 * std::log10(c.rms > 0 ? c.rms : 1e-12),
                    seam, c.endLevel, c.loudness, c.loudnessMean, heard - bed, c.ringSeconds, c.centroidHz, c.lowShare,
                    c.highShare);
    }
    std::printf("made all effects in %.1f ms, both music tracks in %.1f ms\n", effectsMs, musicMs);
    return failures ? 1 : 0;
}
