#include "audio/GameSounds.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "audio/EffectSounds.h"
#include "audio/MusicComposer.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundDsp.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioWorkers.h"
#include "engine/core/Log.h"

static_assert(GameSounds::kSampleRate == SoundDsp::kRate);

namespace {

using Lead = MusicComposer::Lead;

// The levels: G major at 90 beats a minute, 24 bars (64 s). A quiet mallet opening, a flute
// over an arpeggio, then the full band with bells; it ends on the dominant, leading home.
MusicComposer::Style LevelStyle() {
    MusicComposer::Style s;
    s.seed = 1207;
    s.bpm = 90;
    s.tonic = 55;
    s.sections = {
        {{0, 5, 3, 4, 0, 5, 1, 4}, Lead::Mallet, true, false, 0},
        {{3, 4, 2, 5, 3, 4, 0, 0}, Lead::Flute, true, true, 1},
        {{5, 3, 0, 4, 5, 3, 1, 4}, Lead::Bell, true, true, 2},
    };
    return s;
}

// The map: D major at 112 beats a minute, 32 bars (68.6 s): brighter and busier, with a
// drumless bell interlude before the last section.
MusicComposer::Style MapStyle() {
    MusicComposer::Style s;
    s.seed = 3391;
    s.bpm = 112;
    s.tonic = 50;
    s.sections = {
        {{0, 4, 5, 3, 0, 4, 3, 4}, Lead::Pluck, true, true, 1},
        {{5, 3, 0, 4, 5, 3, 4, 4}, Lead::Mallet, true, false, 2},
        {{3, 0, 1, 4, 3, 0, 1, 4}, Lead::Bell, true, true, 0},
        {{0, 4, 5, 3, 3, 4, 0, 4}, Lead::Pluck, true, true, 2},
    };
    return s;
}

struct Maker {
    GameSounds::Entry entry;
    std::function<SoundBuffer()> make;
};

GameSounds::Entry Effect(const char* name, double seconds, bool loops, const char* what) {
    return {name, seconds, loops, false, 0, what};
}

GameSounds::Entry Music(const char* name, const MusicComposer::Style& style, const char* what) {
    return {name, MusicComposer::Seconds(style), true, true, MusicComposer::BeatSeconds(style), what};
}

const std::vector<Maker>& Makers() {
    static const std::vector<Maker> makers = {
        {Effect("buttonTap", 0.12, false, "soft button tap"), EffectSounds::ButtonTap},
        {Effect("getUpArrow", 0.8, false, "bow draw: wood creak and string tension"), EffectSounds::BowDraw},
        {Effect("shootArrow", 0.75, false, "release: string twang, limb thump, arrow whoosh"), EffectSounds::Release},
        {Effect("rightShoot", 0.7, false, "hit: a solid thunk into straw"), EffectSounds::Hit},
        {Effect("bullseye", 1.8, false, "centre hit: the thunk and a bright ring"), EffectSounds::CentreHit},
        {Effect("wrongShoot", 0.55, false, "miss: a dull thud"), EffectSounds::Miss},
        {Effect("star1", 1.0, false, "first star chime"), [] { return EffectSounds::Star(1); }},
        {Effect("star2", 1.0, false, "second star chime, higher"), [] { return EffectSounds::Star(2); }},
        {Effect("star3", 1.0, false, "third star chime, highest, with a sparkle"), [] { return EffectSounds::Star(3); }},
        {Effect("levelWin", 2.6, false, "short win fanfare"), EffectSounds::WinFanfare},
        {Effect("levelFailed", 2.3, false, "short fail jingle"), EffectSounds::FailJingle},
        {Effect("timeWarning", 1.0, true, "time warning: tick, tock and a soft beep each second"), EffectSounds::TimeWarning},
        {Music("levelMusic", LevelStyle(), "level background music"), [] { return MusicComposer::Compose(LevelStyle()); }},
        {Music("mapMusic", MapStyle(), "map background music"), [] { return MusicComposer::Compose(MapStyle()); }},
    };
    return makers;
}

const Maker* Find(const std::string& name) {
    for (const Maker& m : Makers())
        if (m.entry.name == name) return &m;
    return nullptr;
}

// One clip object per name for the run. Its samples are made on their first read (a device
// converting it, a test, the background makers); asking for the clip never makes them.
struct Store {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> clips;
    engine::AudioWorkers makers;  // background makers, joined before the clips go
};
Store& S() {
    static Store s;
    return s;
}

}  // namespace

const std::vector<GameSounds::Entry>& GameSounds::Catalog() {
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> out;
        for (const Maker& m : Makers()) out.push_back(m.entry);
        return out;
    }();
    return entries;
}

bool GameSounds::Has(const std::string& name) { return Find(name) != nullptr; }

std::shared_ptr<engine::AudioClip> GameSounds::Generate(const std::string& name) {
    const Maker* m = Find(name);
    if (!m) {
        engine::Log::Warning("Audio: the game has no sound named \"" + name + "\"");
        return nullptr;
    }
    SoundBuffer b = m->make();
    return std::make_shared<engine::AudioClip>(name, std::move(b.samples()), kSampleRate);
}

std::vector<float> GameSounds::Made(const std::string& name) {
    const Maker* m = Find(name);
    if (!m) return {};
    SoundBuffer b = m->make();
    return std::move(b.samples());
}

std::shared_ptr<engine::AudioClip> GameSounds::Clip(const std::string& name) {
    const Maker* m = Find(name);
    if (!m) return Generate(name);  // logs, and caches nothing
    Store& s = S();
    std::lock_guard lock(s.mutex);
    auto& clip = s.clips[name];
    if (!clip)
        clip = engine::AudioClip::Deferred(name, size_t(SoundBuffer::Index(m->entry.seconds)), kSampleRate, [m] {
            SoundBuffer b = m->make();
            return std::move(b.samples());
        });
    return clip;
}

void GameSounds::PrepareInBackground() {
    // A music track takes about 110 ms and the effects about 20 ms together: one thread for the
    // track, one for the effects. A read of the samples meanwhile waits for the maker.
    // Of the music only the track the game starts with: the other is made when it is asked for,
    // and until then holds no room.
    std::vector<std::vector<std::string>> groups(1);
    for (const Entry& e : Catalog()) {
        if (!e.music) groups[0].push_back(e.name);
        else if (e.name == kStartTrack) groups.push_back({e.name});
    }
    Store& s = S();
    for (auto& names : groups)
        s.makers.Start([names = std::move(names)] {
            for (const std::string& n : names) Clip(n)->Make();
        });
}

void GameSounds::WaitForBackground() {
    S().makers.Join();
    engine::AudioClip::WaitForBackground();  // a player may have asked for a clip's samples too
}

double GameSounds::Prepare() {
    auto start = std::chrono::steady_clock::now();
    for (const Entry& e : Catalog())
        if (!e.music) Clip(e.name)->Make();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
