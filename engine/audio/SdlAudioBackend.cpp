#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundLibraryLog.h"
#include "engine/core/LateLibrary.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kStartChannels = 16;
constexpr int kMaxChannels = 256;
int MixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// The mixing library is opened on the device's own thread when the device opens, not linked: it
// and its music decoders would otherwise load before main. Each function the backend uses is
// named once: X(Name) for Mix_<Name>.
#define QF_MIX_FUNCTIONS(X)                                                                       \
    X(OpenAudio) X(CloseAudio) X(QuerySpec) X(AllocateChannels) X(PlayChannelTimed) X(HaltChannel) \
    X(ExpireChannel) X(Playing) X(Volume) X(Pause) X(Resume) X(FreeChunk)
struct MixApi {
#define QF_MIX_POINTER(name) decltype(&Mix_##name) name = nullptr;
    QF_MIX_FUNCTIONS(QF_MIX_POINTER)
#undef QF_MIX_POINTER
};
MixApi mix;  // filled once, by the first device open, before any other use

// The library's functions, or the reason they are not there.
bool LoadMixer(std::string& why) {
    static LateLibrary lib("libSDL2_mixer-2.0.so.0");
    static std::string missing = [] {
        std::string m;
        if (!lib.Wait()) return lib.error();
#define QF_MIX_BIND(name) lib.Bind(mix.name, "Mix_" #name, m);
        QF_MIX_FUNCTIONS(QF_MIX_BIND)
#undef QF_MIX_BIND
        return m.empty() ? m : std::string(lib.soname()) + " has no " + m;
    }();
    why = missing;
    return missing.empty();
}

// The device, or the reason there is none.
bool OpenMixer(std::string& why) {
    if (!LoadMixer(why)) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    if (mix.OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// The last thing the sound library said (its verdict, after an account of the search), without
// our line prefixes.
std::string LastSaid(const std::vector<std::string>& held) {
    std::string text = held.back();
    for (const char* prefix : {"Audio: ", "SDL: "})
        if (text.rfind(prefix, 0) == 0) text.erase(0, std::strlen(prefix));
    return text;
}
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open() {
    // Without a sound card the libraries print their own account of the search: it is held, and
    // their last word goes into our one line. A device that opened needs no account of it.
    SoundLibraryLog::Install();
    SoundLibraryLog::BeginHolding();
    std::string why;
    const bool opened = OpenMixer(why);
    const std::vector<std::string> held = SoundLibraryLog::EndHolding();
    if (!opened) {
        if (!held.empty()) why += "; " + LastSaid(held);
        Log::Warning("Audio: no audio device (" + why + "), sounds are not played");
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    int channels = 0;
    mix.QuerySpec(&b->freq_, &b->format_, &channels);
    b->channels_ = channels;
    b->mixChannels_ = mix.AllocateChannels(kStartChannels);
    b->channelVoice_.assign(size_t(b->mixChannels_), 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("Audio: device open (") + (driver ? driver : "?") + ", " + std::to_string(b->freq_) + " Hz, " +
              std::to_string(channels) + " channels)");
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    mix.HaltChannel(-1);
    for (auto& [id, chunk] : chunks_) mix.FreeChunk(chunk);
    chunks_.clear();
    mix.CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const AudioClip& clip) {
    if (auto it = chunks_.find(clip.id()); it != chunks_.end()) return it->second;
    if (clip.sampleCount() == 0 || clip.sampleRate() <= 0) {
        Log::Warning("Audio: clip \"" + clip.name() + "\" has no samples");
        return nullptr;
    }
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip.sampleRate(), format_, Uint8(channels_), freq_);
    if (built < 0) {
        Log::Warning("Audio: clip \"" + clip.name() + "\" cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    size_t inBytes = clip.sampleCount() * sizeof(int16_t);
    size_t mult = size_t(std::max(1, cvt.len_mult));
    // Mix_QuickLoad_RAW keeps the buffer, and Mix_FreeChunk frees it with SDL_free.
    Uint8* buf = static_cast<Uint8*>(SDL_malloc(inBytes * mult + 64));
    if (!buf) return nullptr;
    std::memcpy(buf, clip.pcm().data(), inBytes);
    size_t outBytes = inBytes;
    if (built > 0) {
        cvt.buf = buf;
        cvt.len = int(inBytes);
        if (SDL_ConvertAudio(&cvt) < 0) {
            Log::Warning("Audio: clip \"" + clip.name() + "\" conversion failed: " + SDL_GetError());
            SDL_free(buf);
            return nullptr;
        }
        outBytes = size_t(cvt.len_cvt);
    }
    Mix_Chunk* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!chunk) {
        SDL_free(buf);
        return nullptr;
    }
    chunk->allocated = 1;
    chunk->abuf = buf;
    chunk->alen = Uint32(outBytes);
    chunk->volume = MIX_MAX_VOLUME;
    chunks_[clip.id()] = chunk;
    return chunk;
}

int SdlAudioBackend::PlayOnFreeChannel(Mix_Chunk* chunk, bool loop) {
    // Our own bookkeeping says which channels are free; a channel whose sound ended is free too.
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (int ch = 0; ch < mixChannels_; ++ch) {
            uint64_t v = channelVoice_[size_t(ch)];
            if (v != 0 && mix.Playing(ch)) continue;
            if (v != 0) voices_.erase(v);
            channelVoice_[size_t(ch)] = 0;
            if (mix.PlayChannelTimed(ch, chunk, loop ? -1 : 0, -1) == ch) return ch;
        }
        if (mixChannels_ >= kMaxChannels) break;
        mixChannels_ = mix.AllocateChannels(std::min(kMaxChannels, mixChannels_ * 2));
        channelVoice_.resize(size_t(mixChannels_), 0);
    }
    return -1;
}

uint64_t SdlAudioBackend::Start(const AudioClip& clip, float volume, bool loop, const std::string& sourceName) {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    int ch = PlayOnFreeChannel(chunk, loop);
    if (ch < 0) {
        Log::Warning("Audio: no free channel for \"" + clip.name() + "\" on " + sourceName + ": " + Mix_GetError());
        return 0;
    }
    mix.Volume(ch, MixVolume(volume));
    uint64_t id = nextVoice_++;
    Voice v;
    v.channel = ch;
    v.chunk = chunk;
    v.volume = volume;
    v.loop = loop;
    v.looping = loop;
    v.startTicks = SDL_GetTicks();
    v.lengthMs = Uint32(std::lround(clip.length() * 1000.0f));
    if (devicePaused_) mix.Pause(ch);
    voices_[id] = v;
    channelVoice_[size_t(ch)] = id;
    return id;
}

SdlAudioBackend::Voice* SdlAudioBackend::FindVoice(uint64_t voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}
const SdlAudioBackend::Voice* SdlAudioBackend::FindVoice(uint64_t voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

void SdlAudioBackend::Stop(uint64_t voice) {
    Voice* v = FindVoice(voice);
    if (!v) return;
    mix.HaltChannel(v->channel);
    channelVoice_[size_t(v->channel)] = 0;
    voices_.erase(voice);
}

bool SdlAudioBackend::IsPlaying(uint64_t voice) const {
    const Voice* v = FindVoice(voice);
    if (!v) return false;
    // A voice waiting for its loop restart (see Update) still plays.
    return mix.Playing(v->channel) != 0 || (v->loop && !v->looping);
}

void SdlAudioBackend::SetVolume(uint64_t voice, float volume) {
    if (Voice* v = FindVoice(voice)) {
        v->volume = volume;
        mix.Volume(v->channel, MixVolume(volume));
    }
}

void SdlAudioBackend::SetLoop(uint64_t voice, bool loop) {
    // SDL_mixer fixes the loop count when a channel starts: a voice switched to loop is started
    // again with endless loops when its current pass ends, one switched off is let run to the
    // end of its pass (both in Update).
    if (Voice* v = FindVoice(voice)) v->loop = loop;
}

void SdlAudioBackend::Pause(uint64_t voice) {
    if (Voice* v = FindVoice(voice)) {
        v->paused = true;
        mix.Pause(v->channel);
    }
}

void SdlAudioBackend::Resume(uint64_t voice) {
    if (Voice* v = FindVoice(voice)) {
        v->paused = false;
        if (!devicePaused_) mix.Resume(v->channel);
    }
}

void SdlAudioBackend::PauseAll() {
    devicePaused_ = true;
    mix.Pause(-1);
}

void SdlAudioBackend::ResumeAll() {
    devicePaused_ = false;
    for (auto& [id, v] : voices_)
        if (!v.paused) mix.Resume(v.channel);
}

void SdlAudioBackend::Update(float realDelta) {
    (void)realDelta;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        bool playing = mix.Playing(v.channel) != 0;
        if (!playing && v.loop && !v.looping) {
            // Switched to loop during its pass: start over, now endlessly.
            if (mix.PlayChannelTimed(v.channel, v.chunk, -1, -1) == v.channel) {
                mix.Volume(v.channel, MixVolume(v.volume));
                v.looping = true;
                v.startTicks = SDL_GetTicks();
                ++it;
                continue;
            }
        }
        if (playing && v.looping && !v.loop) {
            // Loop switched off: let the pass in progress finish (from the wall clock; pauses
            // make this approximate), then the channel ends by itself.
            Uint32 elapsed = SDL_GetTicks() - v.startTicks;
            Uint32 pass = std::max<Uint32>(1, v.lengthMs);
            mix.ExpireChannel(v.channel, int(pass - elapsed % pass));
            v.looping = false;
        }
        if (!playing) {
            channelVoice_[size_t(v.channel)] = 0;
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
