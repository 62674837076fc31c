/*
 * Connects the sources to one backend and drives both at the end of each frame. The system
 * constructed last is the current one, and Get creates a silent one if needed. Sources are held as
 * raw pointers, which stay valid because a source unregisters in its destructor.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/DeferredAudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

AudioSystem* AudioSystem::current_ = nullptr;

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    // backend() dereferences the pointer unchecked, so it must be set from here on.
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    current_ = this;
    if (Engine* e = Engine::Current())
        // The listener outlives this system only when the engine itself is going away; it checks.
        e->focusListeners.push_back([](bool focused) {
            if (current_) current_->SetFocus(focused);
        });
}

AudioSystem::~AudioSystem() {
    // Sources let go of the system before the backend is destroyed, so none calls into it
    // afterwards.
    for (AudioSource* s : sources_) s->DetachFromSystem();
    sources_.clear();
    backend_.reset();
    // A system constructed later may already have taken this place and must keep it.
    if (current_ == this) current_ = nullptr;
}

AudioSystem* AudioSystem::Get() {
    if (current_) return current_;
    Engine* e = Engine::Current();
    if (!e) {
        Log::Error("Audio: no engine is running, sound skipped");
        return nullptr;
    }
    return e->AddSystem(std::make_unique<AudioSystem>(std::make_unique<NullAudioBackend>()));
}

NullAudioBackend* AudioSystem::nullBackend() {
    // The deferred backend wraps a null one and returns it only until a device takes over.
    if (auto* d = dynamic_cast<DeferredAudioBackend*>(backend_.get())) return d->nullBackend();
    return dynamic_cast<NullAudioBackend*>(backend_.get());
}

bool AudioSystem::deviceOpening() const {
    auto* d = dynamic_cast<const DeferredAudioBackend*>(backend_.get());
    return d && d->opening();
}

void AudioSystem::WaitForDevice() {
    if (auto* d = dynamic_cast<DeferredAudioBackend*>(backend_.get())) d->WaitForDevice();
}

void AudioSystem::SetFocus(bool focused) {
    // Repeated focus events stop here, so the backend sees pauses and resumes alternate.
    if (focused == focused_) return;
    focused_ = focused;
    if (focused) {
        backend_->ResumeAll();
        Log::Info("Audio: resumed");
    } else {
        backend_->PauseAll();
        Log::Info("Audio: paused (focus lost)");
    }
}

void AudioSystem::OnEndFrame() {
    Engine* e = Engine::Current();
    // Runs before the ticks, so voices that end in this update are dropped in the same frame.
    // Unscaled time keeps sound independent of the game's time scale.
    backend_->Update(e ? e->time().unscaledDeltaTime : 0.0f);
    // Tick only asks the backend about the source's own voices; no source comes or goes here.
    for (AudioSource* s : sources_) s->Tick();
}

void AudioSystem::Register(AudioSource* s) {
    // Keeps the list free of duplicates, so a source ticks once a frame.
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::Unregister(AudioSource* s) { std::erase(sources_, s); }

}  // namespace engine
