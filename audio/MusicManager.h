#pragma once
// The background music: one looping source that starts the level track when the player is made
// and plays for the whole run, silenced (never stopped) while music is switched off. The level
// won and game over dialogs duck it around their jingles with adjustBGmusic.
//
// A track is started once its samples are made: a device reads them when it starts, and making
// one takes about a tenth of a second. Until then the player waits for it (its samples are made
// on a worker thread meanwhile) and starts it in the first frame after, with the source's volume
// of that moment; the scene's frames go on meanwhile. A track asked for and not started yet
// counts as playing for BG_levelMusic. Headless runs start at once (their backend only records).
//
// One instance lives for the run: the first copy to be created keeps its object across scene
// changes; every later copy (each scene carries one, so any scene can be the first) destroys its
// own object and does nothing else.
#include <memory>

#include "engine/core/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class MusicManager : public engine::Component {
public:
    static MusicManager* _instance;

    engine::AudioSource* MusicAudioSource = nullptr;
    bool musicOn = false;  // mirrors the stored "music"
    std::shared_ptr<engine::AudioClip> mapMusic;
    std::shared_ptr<engine::AudioClip> levelMusic;

    // Music volume is the shared volume halved.
    static constexpr float kMusicShare = 0.5f;
    // Volume change per rendered frame of a fade.
    static constexpr float kFadeStep = 0.04f;

    void fields(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Starts the level track unless the source already plays something (whatever clip).
    void BG_levelMusic();
    // Starts the map track, restarting the source even while it plays.
    void BG_mapMusic();
    // A fade down (isSlow) to 0 or up to the stored volume's music share, one step per rendered
    // frame; the caller runs it as its own routine. Ends at once while music is off, and at the
    // first step that finds it switched off.
    engine::Routine adjustBGmusic(bool isSlow);

    // The track asked for and waiting for its samples, else null.
    const std::shared_ptr<engine::AudioClip>& waitingTrack() const { return waiting_; }

private:
    // Starts the track now when that does not wait for its samples, else once they are made.
    void StartWhenReady(const std::shared_ptr<engine::AudioClip>& track);
    void StartNow(const std::shared_ptr<engine::AudioClip>& track);

    std::shared_ptr<engine::AudioClip> waiting_;
};
