#pragma once
// Owns the audio backend and keeps the live audio sources: once a frame (after rendering) it
// lets the backend forget finished voices and the sources drop them and follow their loop flag.
// The whole device pauses while the window is out of focus and resumes when it returns.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioSource;
class NullAudioBackend;

class AudioSystem : public System {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The system of the running engine, or null.
    static AudioSystem* Current() { return current_; }
    // The current system; when none was installed, adds one with the null backend to the running
    // engine. Null (logged) when no engine runs.
    static AudioSystem* Get();

    AudioBackend& backend() { return *backend_; }
    // The null backend when that is what runs (headless, no device, or the device still
    // opening), else null.
    NullAudioBackend* nullBackend();
    // The device opens on its own thread (see DeferredAudioBackend): true until it settled.
    bool deviceOpening() const;
    // Blocks until the device opened or failed to, and lets it take over (tests, tools).
    void WaitForDevice();

    // Whether starting the clip now goes on without waiting for its samples to be made: they
    // are made, or the backend does not read them (headless runs).
    bool StartsWithoutWaiting(const AudioClip& clip) const { return clip.ready() || !backend_->ReadsSamples(); }

    // Focus listener: false pauses everything, true resumes what was playing.
    void SetFocus(bool focused);
    bool focused() const { return focused_; }

    void OnEndFrame() override;

    // Sources register while they exist (AudioSource does this itself).
    void Register(AudioSource* s);
    void Unregister(AudioSource* s);

private:
    static AudioSystem* current_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    bool focused_ = true;
};

}  // namespace engine
