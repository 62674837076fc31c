/*
 * Plays one background track at a time on a single source and holds back a track whose samples are
 * not made yet. A request goes through StartWhenReady, which plays it at once or parks it in
 * waiting_ while its samples are made; Update polls that one slot each frame and starts the track.
 * musicOn gates requests and fades, while silence itself comes from the source's volume.
 */
#include "audio/MusicManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "progression/PrefKeys.h"

using namespace engine;

MusicManager* MusicManager::_instance = nullptr;

void MusicManager::fields(Fields& f) {
    f("MusicAudioSource", MusicAudioSource);
    AudioClip::Field(f, "mapMusic", mapMusic);
    AudioClip::Field(f, "levelMusic", levelMusic);
}

void MusicManager::Awake() {
    if (_instance) {
        Destroy(&gameObject());
        return;
    }
    _instance = this;
    DontDestroyOnLoad(&gameObject());

    // With nothing stored, the default applies and is written back; a stored value other than 1
    // counts as off.
    bool on = PrefKeys::music.absent == 1;
    if (PlayerPrefs::HasKey(PrefKeys::music))
        on = PlayerPrefs::GetInt(PrefKeys::music) == 1;
    else
        PlayerPrefs::SetInt(PrefKeys::music, PrefKeys::music.absent);
    musicOn = on;
    if (MusicAudioSource) MusicAudioSource->SetVolume(on ? PrefKeys::Read(PrefKeys::volume) * kMusicShare : 0.0f);
    // Comes last because it returns at once while musicOn is false.
    BG_levelMusic();
}

void MusicManager::Update() {
    if (!waiting_ || !MusicAudioSource) return;
    AudioSystem* audio = AudioSystem::Current();
    if (audio && !audio->StartsWithoutWaiting(*waiting_)) return;
    std::shared_ptr<AudioClip> track = std::move(waiting_);
    waiting_.reset();
    StartNow(track);
}

void MusicManager::OnDestroy() {
    waiting_.reset();
    if (_instance == this) _instance = nullptr;
}

void MusicManager::BG_levelMusic() {
    if (!musicOn || !MusicAudioSource || waiting_ || MusicAudioSource->isPlaying()) return;
    StartWhenReady(levelMusic);
}

// Unlike BG_levelMusic this does not look at waiting_, so it replaces a level track that is still
// waiting.
void MusicManager::BG_mapMusic() {
    if (!musicOn || !MusicAudioSource) return;
    StartWhenReady(mapMusic);
}

void MusicManager::StartWhenReady(const std::shared_ptr<AudioClip>& track) {
    AudioSystem* audio = AudioSystem::Get();
    if (!track || !audio || audio->StartsWithoutWaiting(*track)) {
        // Drops an older request, which Update would otherwise start over this track some frames
        // later.
        waiting_.reset();
        StartNow(track);
        return;
    }
    // What plays meanwhile (the other track) goes on until this one starts.
    waiting_ = track;
    track->MakeInBackground();
}

void MusicManager::StartNow(const std::shared_ptr<AudioClip>& track) {
    MusicAudioSource->clip = track;
    MusicAudioSource->Play();
}

Routine MusicManager::adjustBGmusic(bool isSlow) {
    if (!musicOn) co_return;
    Ref<MusicManager> self(this);
    Ref<AudioSource> source(MusicAudioSource);
    // The switch is looked at before every step: music switched off during a fade stays silent.
    auto on = [&] { return self && source && self->musicOn; };
    if (isSlow) {
        // At a shared volume of 1 the music sits at 0.5, so a full fade down takes 13 steps:
        // twelve reach 0.02 and the last is floored at 0.
        while (on() && source->volume() > 0) {
            source->SetVolume(source->volume() - kFadeStep);  // the source floors it at 0
            co_await EndOfFrame();
        }
    } else {
        // The stored volume is read again at every step: the slider may move during a fade.
        while (on() && source->volume() < PrefKeys::Read(PrefKeys::volume) * kMusicShare) {
            source->SetVolume(source->volume() + kFadeStep);
            co_await EndOfFrame();
        }
    }
}
