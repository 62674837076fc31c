#pragma once
// The SDL_mixer device. Each played sound gets a mixer channel of its own (the channel count
// doubles when all are busy); clips become mixer chunks in the device's format the first time
// they play and stay cached by clip id until the device closes.
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    // Opens the default device; null (logged with SDL's reason) when none opens.
    static std::unique_ptr<SdlAudioBackend> Open();
    ~SdlAudioBackend() override;

    const char* name() const override { return "sdl_mixer"; }
    uint64_t Start(const AudioClip& clip, float volume, bool loop, const std::string& sourceName) override;
    void Stop(uint64_t voice) override;
    bool IsPlaying(uint64_t voice) const override;
    void SetVolume(uint64_t voice, float volume) override;
    void SetLoop(uint64_t voice, bool loop) override;
    void Pause(uint64_t voice) override;
    void Resume(uint64_t voice) override;
    void PauseAll() override;
    void ResumeAll() override;
    void Update(float realDelta) override;

private:
    SdlAudioBackend() = default;
    struct Voice {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
        float volume = 1;
        bool loop = false;
        bool paused = false;   // paused by its source
        bool looping = false;  // the channel was started with endless loops
        uint32_t startTicks = 0;  // SDL_GetTicks when the current pass started
        uint32_t lengthMs = 0;    // one pass of the clip
    };
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    int PlayOnFreeChannel(Mix_Chunk* chunk, bool loop);
    Voice* FindVoice(uint64_t voice);
    const Voice* FindVoice(uint64_t voice) const;

    int freq_ = 0;
    unsigned short format_ = 0;
    int channels_ = 0;
    int mixChannels_ = 0;
    bool devicePaused_ = false;
    std::map<uint64_t, Mix_Chunk*> chunks_;   // by clip id
    std::map<uint64_t, Voice> voices_;        // by voice id
    std::vector<uint64_t> channelVoice_;      // voice id per channel, 0 when free
    uint64_t nextVoice_ = 1;
};

}  // namespace engine
