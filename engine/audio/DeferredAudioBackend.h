#pragma once
// A device that opens on its own thread, so the first frame never waits for it (finding no sound
// card can take a tenth of a second or more). Until the opening has settled every call goes to a
// null backend, which records what the game asked for; on the first Update after the device
// opened, the sounds still playing on that record (music, a one-shot not yet over) start on the
// device from their beginning with their volume, loop and pause, and everything after goes to
// the device. When no device opens, the null backend stays: silent play.
//
// Voice ids are the wrapper's own and stay valid across the takeover. The opening thread only
// runs `open`; every other call into either backend is made on the caller's thread, after the
// opening thread was joined, so the mixer is never used from two threads.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend;

class DeferredAudioBackend : public AudioBackend {
public:
    // Runs on the opening thread; returns the device, or null when none opens (it logs why).
    using Opener = std::function<std::unique_ptr<AudioBackend>()>;
    explicit DeferredAudioBackend(Opener open);
    // Waits for the opening thread (a device that opens that late is closed at once).
    ~DeferredAudioBackend() override;
    DeferredAudioBackend(const DeferredAudioBackend&) = delete;
    DeferredAudioBackend& operator=(const DeferredAudioBackend&) = delete;

    // The device's name once it took over, else the null backend's.
    const char* name() const override;
    // The device's answer once it took over; while it opens, yes (what still sounds when it
    // opens starts on it), and no once none opened.
    bool ReadsSamples() const override;
    uint64_t Start(const AudioClip& clip, float volume, bool loop, const std::string& sourceName) override;
    void Stop(uint64_t voice) override;
    bool IsPlaying(uint64_t voice) const override;
    void SetVolume(uint64_t voice, float volume) override;
    void SetLoop(uint64_t voice, bool loop) override;
    void Pause(uint64_t voice) override;
    void Resume(uint64_t voice) override;
    void PauseAll() override;
    void ResumeAll() override;
    // Takes over when the device is there, then updates whichever backend plays.
    void Update(float realDelta) override;

    // True until the opening thread has finished and its result was taken (Update, WaitForDevice).
    bool opening() const { return !settled_; }
    // Blocks until the device opened or failed to, and takes over at once (tests, tools).
    void WaitForDevice();
    // The null backend while no device plays (still opening, or none opened), else null.
    NullAudioBackend* nullBackend();

private:
    struct Pending {
        std::shared_ptr<const AudioClip> clip;  // kept for the takeover
        std::string source;
    };
    AudioBackend& Active() const;
    uint64_t Inner(uint64_t voice) const;  // 0 when unknown or ended
    void Settle();  // joins the thread and takes over when a device opened

    std::unique_ptr<NullAudioBackend> null_;
    std::unique_ptr<AudioBackend> device_;  // set by Settle once the device took over
    std::thread thread_;
    std::atomic<bool> done_{false};         // the opening thread has stored its result
    std::unique_ptr<AudioBackend> opened_;  // written by the thread before done_
    bool settled_ = false;
    bool paused_ = false;                   // PauseAll in force
    std::map<uint64_t, uint64_t> voices_;   // our id -> the active backend's id
    std::map<uint64_t, Pending> pending_;   // voices started on the null backend, by our id
    uint64_t nextVoice_ = 1;
};

}  // namespace engine
