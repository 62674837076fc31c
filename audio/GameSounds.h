#pragma once
// The game's own sounds, all made by code in audio/ (no recorded audio). Ask by name:
//
//   std::shared_ptr<engine::AudioClip> tap = GameSounds::Clip("buttonTap");
//   source->PlayOneShot(tap, 1.0f);
//   musicSource->clip = GameSounds::Clip("levelMusic");  // made on first request (~0.1 s)
//   musicSource->loop = true;
//
// Names (the sound players' clip names):
//   buttonTap    soft button tap                   getUpArrow  bow draw: wood creak, string tension
//   shootArrow   release: twang, thump, whoosh     rightShoot  arrow thunks into straw
//   bullseye     centre hit: thunk and bright ring wrongShoot  miss: a dull thud
//   star1..3     rising star chimes                levelWin    short fanfare
//   levelFailed  short fail jingle                 timeWarning tick-tock alert, loops (1 s)
//   levelMusic   level background, loops (64 s)    mapMusic    map background, loops (68.6 s)
//
// Each clip is made on its first request and cached for the run; the same samples every run.
// All twelve effects together take about 20 ms (Prepare() makes them up front); each music
// track about 110 ms, so they stay lazy (ask from a worker thread to keep a frame smooth).
// Unknown names give null and a log line. Thread-safe. Mono float at 44.1 kHz.
// `build/write_sounds OUTDIR` writes them all as WAV and prints their measurements.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
}

class GameSounds {
public:
    static constexpr int kSampleRate = 44100;

    struct Entry {
        std::string name;
        double seconds;     // exact length
        bool loops;         // made to repeat without a seam
        bool music;
        double beatSeconds; // music: one beat; 0 for effects
        const char* what;
    };
    static const std::vector<Entry>& Catalog();
    static bool Has(const std::string& name);

    // The cached clip; made now if this is its first request.
    static std::shared_ptr<engine::AudioClip> Clip(const std::string& name);
    // A freshly made clip, bypassing the cache (the tools and tests compare these).
    static std::shared_ptr<engine::AudioClip> Generate(const std::string& name);
    // Makes every effect now so none is made mid-game; returns the milliseconds it took.
    static double Prepare();
    // Starts making every clip on worker threads and returns at once (a game with a window calls
    // it first thing at boot: the home screen's music is then made while the window opens and
    // the scene loads, not in the scene load). Clip() waits for a clip already being made.
    static void PrepareInBackground();
    // Returns once every clip PrepareInBackground started is made.
    static void WaitForBackground();
};
