/*
 * Plays the game's effects through one shared source and the time warning through a second one.
 * Awake claims the single instance and loads the stored sound switch and volume, after which the
 * effect methods pass their clip to playOnce, which drops it when sound is off or the source is
 * missing. The warning bypasses playOnce because it loops and has to be stopped, so StopEffects
 * leaves it running.
 */
#include "audio/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "progression/PrefKeys.h"

using namespace engine;

SoundManager* SoundManager::_instance = nullptr;

// The strings are the keys that scene data uses for these members, so they have to stay in step
// with the scene files.
void SoundManager::fields(Fields& f) {
    f("SoundAudioSource", SoundAudioSource);
    f("TimerAlertAudioSource", TimerAlertAudioSource);
    AudioClip::Field(f, "buttonTap", buttonTap);
    AudioClip::Field(f, "getUpArrow", getUpArrow);
    AudioClip::Field(f, "shootArrow", shootArrow);
    AudioClip::Field(f, "rightShoot", rightShoot);
    AudioClip::Field(f, "bullseye", bullseye);
    AudioClip::Field(f, "wrongShoot", wrongShoot);
    AudioClip::Field(f, "star1", star1);
    AudioClip::Field(f, "star2", star2);
    AudioClip::Field(f, "star3", star3);
    AudioClip::Field(f, "levelWin", levelWin);
    AudioClip::Field(f, "levelFailed", levelFailed);
    AudioClip::Field(f, "timeWarning", timeWarning);
}

void SoundManager::Awake() {
    // A second copy, such as one from a reloaded scene, removes itself before touching the
    // preferences or the instance pointer.
    if (_instance) {
        Destroy(&gameObject());
        return;
    }
    _instance = this;
    DontDestroyOnLoad(&gameObject());

    bool on = PrefKeys::sound.absent == 1;
    float volume = PrefKeys::volume.absent;
    if (PlayerPrefs::HasKey(PrefKeys::sound)) {
        // Only a stored 1 means on. A stored 0 gives soundOn false and volume 0, so switching
        // sound on later must raise the source's volume as well as the flag.
        on = PlayerPrefs::GetInt(PrefKeys::sound) == 1;
        // Every store that has "sound" also has "volume" (both are written together); one
        // damaged into lacking it reads the full volume rather than silencing the effects.
        volume = on ? PrefKeys::Read(PrefKeys::volume) : 0.0f;
    } else {
        PlayerPrefs::SetInt(PrefKeys::sound, PrefKeys::sound.absent);
        PlayerPrefs::SetFloat(PrefKeys::volume, PrefKeys::volume.absent);
    }
    soundOn = on;
    if (SoundAudioSource) SoundAudioSource->SetVolume(volume);
}

void SoundManager::OnDestroy() {
    // The test keeps a discarded duplicate from clearing the pointer to the surviving instance.
    if (_instance == this) _instance = nullptr;
}

void SoundManager::playOnce(const std::shared_ptr<AudioClip>& clip) {
    if (!soundOn || !SoundAudioSource) return;
    SoundAudioSource->PlayOneShot(clip, 1.0f);
}

void SoundManager::OnButtonTap() { playOnce(buttonTap); }
void SoundManager::OnGetUptArrow() { playOnce(getUpArrow); }
void SoundManager::OnShootArrow() { playOnce(shootArrow); }
void SoundManager::OnRightShootArrow() { playOnce(rightShoot); }
void SoundManager::OnCentreShootArrow() { playOnce(bullseye ? bullseye : rightShoot); }
void SoundManager::OnWrongShootArrow() { playOnce(wrongShoot); }
void SoundManager::OnLevelWin() { playOnce(levelWin); }
void SoundManager::OnLevelFailed() { playOnce(levelFailed); }

void SoundManager::StopEffects() {
    if (SoundAudioSource) SoundAudioSource->Stop();
}

void SoundManager::OnGetStar(int strCount) {
    if (strCount == 1) playOnce(star1);
    else if (strCount == 2) playOnce(star2);
    else if (strCount == 3) playOnce(star3);
}

void SoundManager::timeAlert(bool start) {
    AudioSource* alert = TimerAlertAudioSource;
    // A start request with sound off falls through to the stop path below, so it also ends a loop
    // already running.
    if (start && soundOn) {
        alertStarted = true;
        if (!alert) return;
        // Read from the store at each start, so a volume changed since the last warning applies to
        // this one.
        alert->SetVolume(PrefKeys::Read(PrefKeys::volume));
        alert->clip = timeWarning;
        alert->loop = true;
        alert->Play();
        return;
    }
    alertStarted = false;
    if (!alert) return;
    alert->clip = nullptr;
    alert->Stop();
    alert->loop = false;
}
