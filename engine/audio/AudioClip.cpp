/*
 * Makes, caches and loads mono sounds, held as 16-bit samples in a Data block that copies of a
 * clip share. A clip built from floats is ready at once; a deferred one keeps its maker until Make
 * runs it, called directly, through pcm() or on a background worker, and the made flag then
 * publishes the samples to other threads. Load asks the provider, then the synthesiser, then falls
 * back to a WAV file. namedMutex guards both caches but not the provider.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "engine/audio/AudioWorkers.h"
#include "engine/audio/Synth.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryTally.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
// Ids start at 1 and a copied clip keeps its id, so a cache keyed on the id treats copies as one
// sound.
std::atomic<uint64_t> nextClipId{1};
std::mutex namedMutex;
std::map<std::string, std::shared_ptr<AudioClip>>& NamedCache() {
    static std::map<std::string, std::shared_ptr<AudioClip>> cache;
    return cache;
}
// WAV clips are shared while anything holds them, so every source naming the same file plays one
// clip (and the device converts it once).
std::map<std::string, std::weak_ptr<AudioClip>>& FileCache() {
    static std::map<std::string, std::weak_ptr<AudioClip>> cache;
    return cache;
}
AudioClip::Provider& ClipProvider() {
    static AudioClip::Provider provider;
    return provider;
}
}  // namespace

// Takes back what Hold added. The vector isn't touched after Hold, so the capacities match; a
// deferred clip that was never made subtracts 0.
AudioClip::Data::~Data() { MemoryTally::Add(MemoryTally::kClips, -int64_t(pcm.capacity() * sizeof(int16_t))); }

void AudioClip::Data::Hold(std::vector<int16_t> made) {
    pcm = std::move(made);
    MemoryTally::Add(MemoryTally::kClips, int64_t(pcm.capacity() * sizeof(int16_t)));
}

void AudioClip::SetProvider(Provider provider) { ClipProvider() = std::move(provider); }

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      data_(std::make_shared<Data>()),
      sampleCount_(samples.size()),
      sampleRate_(sampleRate > 0 ? sampleRate : 0),
      id_(nextClipId++) {
    data_->Hold(Condition(name_, samples, sampleCount_));
    data_->made.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string name, size_t sampleCount, int sampleRate, Maker make)
    : name_(std::move(name)),
      data_(std::make_shared<Data>()),
      sampleCount_(sampleCount),
      sampleRate_(sampleRate > 0 ? sampleRate : 0),
      id_(nextClipId++) {
    data_->make = std::move(make);
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, size_t sampleCount, int sampleRate, Maker make) {
    // Calling an empty std::function throws, so a missing maker gives a ready clip of silence with
    // the announced length.
    if (!make) return std::make_shared<AudioClip>(std::move(name), std::vector<float>(sampleCount, 0.0f), sampleRate);
    // The deferred constructor is private, which std::make_shared can't reach, hence the plain
    // new.
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), sampleCount, sampleRate, std::move(make)));
}

int16_t AudioClip::ToPcm(float v) {
    if (!std::isfinite(v)) return 0;
    // Scaling by 32767 keeps the range symmetric: -1 gives -32767, 0.5 gives 16384 (16383.5
    // rounded away from zero), and 1.7 is clamped to 32767.
    return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

std::vector<int16_t> AudioClip::Condition(const std::string& name, std::vector<float>& samples, size_t count) {
    if (samples.size() != count) {
        Log::Error("Audio: clip \"" + name + "\" was made with " + std::to_string(samples.size()) + " samples, not the " +
                   std::to_string(count) + " it announced");
        // Pads or cuts to the announced count, because sampleCount_ is already fixed and length()
        // and bytes() rely on it: 90 samples announced as 100 gain ten zeros.
        samples.resize(count, 0.0f);
    }
    // A clip never carries NaN or out-of-range samples to a device.
    std::vector<int16_t> pcm(count);
    for (size_t i = 0; i < count; ++i) pcm[i] = ToPcm(samples[i]);
    return pcm;
}

void AudioClip::Make() const {
    if (ready()) return;
    Data& d = *data_;
    d.asked.store(true, std::memory_order_relaxed);
    // One thread runs the maker while others arriving here block until it finishes. The made flag
    // is stored last, with release order, so a thread that sees ready() also sees the complete
    // pcm.
    std::call_once(d.once, [&] {
        std::vector<float> s = d.make();
        d.Hold(Condition(name_, s, sampleCount_));
        d.make = nullptr;  // what it captured is not needed again
        d.made.store(true, std::memory_order_release);
    });
}

namespace {
AudioWorkers& BackgroundWorkers() {
    static AudioWorkers w;
    return w;
}
}  // namespace

void AudioClip::MakeInBackground() const {
    // The exchange returns the old flag, so of several simultaneous callers only the first starts
    // a worker.
    if (ready() || data_->asked.exchange(true)) return;
    BackgroundWorkers().Start([held = Held()] { held->Make(); });  // the worker holds the clip
}

void AudioClip::WaitForBackground() { BackgroundWorkers().Join(); }

std::shared_ptr<const AudioClip> AudioClip::Held() const {
    std::shared_ptr<const AudioClip> held = weak_from_this().lock();
    // Reached when no shared_ptr owns this clip, such as one on the stack. The copy points at the
    // same Data, so samples made through it also appear in the original.
    if (!held) held = std::make_shared<AudioClip>(*this);
    return held;
}

const std::vector<int16_t>& AudioClip::pcm() const {
    if (!ready()) Make();
    return data_->pcm;
}

std::vector<float> AudioClip::samples() const {
    const std::vector<int16_t>& p = pcm();
    std::vector<float> out(p.size());
    for (size_t i = 0; i < p.size(); ++i) out[i] = FromPcm(p[i]);
    return out;
}

std::shared_ptr<AudioClip> AudioClip::Named(const std::string& name) {
    {
        std::lock_guard lock(namedMutex);
        auto it = NamedCache().find(name);
        if (it != NamedCache().end()) return it->second;
    }
    if (!Synth::Has(name)) {
        Log::Warning("Audio: no synthesised clip named \"" + name + "\"");
        return nullptr;
    }
    // Generated without the lock so that a slow synthesis doesn't block other lookups. If two
    // threads generate the same name, emplace keeps the first clip and both callers get that one.
    auto clip = Synth::Generate(name);
    std::lock_guard lock(namedMutex);
    auto [it, inserted] = NamedCache().emplace(name, clip);
    return it->second;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    if (const Provider& provider = ClipProvider())
        if (auto clip = provider(nameOrPath)) return clip;
    if (Synth::Has(nameOrPath)) return Named(nameOrPath);
    std::string rel = nameOrPath;
    // "Audio/theme" and "Audio/theme.wav" become the same path here and so share one cache entry.
    if (rel.size() < 4 || rel.compare(rel.size() - 4, 4, ".wav") != 0) rel += ".wav";
    std::string key = Resources::Root() + "/" + rel;
    {
        std::lock_guard lock(namedMutex);
        if (auto it = FileCache().find(key); it != FileCache().end())
            if (auto held = it->second.lock()) return held;
    }
    auto bytes = Resources::ReadFile(rel);
    if (!bytes) {
        Log::Warning("Audio: no clip \"" + nameOrPath + "\" (neither a synthesised clip nor " + rel + ")");
        return nullptr;
    }
    auto clip = FromWavBytes(rel, bytes->data(), bytes->size());
    // This trip through floats loses nothing: a held value divided by 32767 rounds back to the
    // same 16-bit step.
    if (!clip) return nullptr;
    // Keep the name the scene used, so a copy writes the same name back.
    auto named = std::make_shared<AudioClip>(nameOrPath, clip->samples(), clip->sampleRate());
    std::lock_guard lock(namedMutex);
    FileCache()[key] = named;
    return named;
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(const std::string& what, const void* bytes, size_t size) {
    // SDL_RWFromConstMem takes the size as an int, so anything above INT32_MAX is refused before
    // the cast below.
    if (!bytes || size == 0 || size > size_t(INT32_MAX)) {
        Log::Warning("Audio: " + what + " is empty or too large");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The argument 1 makes SDL close rw itself, even when loading fails, so no path here frees it.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
        Log::Warning("Audio: " + what + " is not a readable WAV file: " + SDL_GetError());
        return nullptr;
    }
    // Convert whatever the file holds to mono float at its own rate.
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, spec.freq);
    if (built < 0) {
        Log::Warning("Audio: " + what + ": cannot convert its sample format: " + SDL_GetError());
        SDL_FreeWAV(buf);
        return nullptr;
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate stage, len
    // times len_mult: 8-bit mono grows fourfold as floats.
    std::vector<Uint8> work(size_t(len) * size_t(cvt.len_mult > 0 ? cvt.len_mult : 1) + 16);
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = int(len);
    if (built > 0 && SDL_ConvertAudio(&cvt) < 0) {
        Log::Warning("Audio: " + what + ": conversion failed: " + SDL_GetError());
        return nullptr;
    }
    // A build result of 0 means the data is already mono float and no conversion ran, so the
    // loaded length stands; otherwise len_cvt holds the converted size.
    size_t outBytes = built > 0 ? size_t(cvt.len_cvt) : size_t(len);
    std::vector<float> samples(outBytes / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    return std::make_shared<AudioClip>(what, std::move(samples), spec.freq);
}

void AudioClip::Field(Fields& f, const char* name, std::shared_ptr<AudioClip>& clip) {
    std::string before = clip ? clip->name() : std::string();
    std::string text = before;
    f(name, text);
    // Loads only when the visitor changed the text, so writing a scene out, or reading the same
    // name back, keeps the current clip. An emptied name clears it.
    if (text != before) clip = Load(text);
}

}  // namespace engine
