#pragma once
// The game's own sounds, all made by code in audio/ (no recorded audio). Ask by name:
//
//   std::shared_ptr<engine::AudioClip> tap = GameSounds::Clip("buttonTap");
//   source->PlayOneShot(tap, 1.0f);
//   musicSource->clip = GameSounds::Clip("levelMusic");  // its samples are made on first read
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
// Each name gives one clip for the run, at once: its name, length and loop are known up front and
// its samples are made on their first read (AudioClip::Deferred), the same samples every run. A
// headless run, whose null backend only records what plays, never makes them. All twelve effects
// together take about 20 ms (Prepare() makes them up front); each music track about 110 ms, so
// read those on a worker thread (AudioClip::MakeInBackground) to keep a frame smooth.
// Unknown names give null and a log line. Thread-safe. Made as float at 44.1 kHz, held as 16-bit.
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

    // The cached clip, returned at once; its samples are made on their first read.
    static std::shared_ptr<engine::AudioClip> Clip(const std::string& name);
    // A freshly made clip with its samples, bypassing the cache (the tools and tests compare
    // these).
    static std::shared_ptr<engine::AudioClip> Generate(const std::string& name);
    // The float samples as the makers make them, before a clip rounds them to 16 bits (empty for
    // an unknown name). The tools and tests compare these with what a clip holds.
    static std::vector<float> Made(const std::string& name);
    // Makes every effect now so none is made mid-game; returns the milliseconds it took.
    static double Prepare();
    // The music the game starts with (MusicManager plays it from the first scene on).
    static constexpr const char* kStartTrack = "levelMusic";
    // Starts making every effect's samples and those of kStartTrack on worker threads and returns
    // at once (a game with a window calls it first thing at boot: the home screen's music is then
    // made while the window opens and the scene loads). A read of the samples meanwhile waits for
    // its maker. The other track is made when it is first read.
    static void PrepareInBackground();
    // Returns once every clip PrepareInBackground (or AudioClip::MakeInBackground) started is
    // made.
    static void WaitForBackground();
};
