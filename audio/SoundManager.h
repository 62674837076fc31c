#pragma once
// Every sound effect of the game, one operation per effect, played once on the effects source
// (overlapping whatever it plays) while sound is switched on; and the looping time warning of
// time mode on a source of its own.
//
// One instance lives for the run, made the way MusicManager's is (see there). Callers test
// `_instance` before calling, so the game runs silent without it, and read `alertStarted` before
// starting or stopping the alert.
#include <memory>

#include "engine/core/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class SoundManager : public engine::Component {
public:
    static SoundManager* _instance;

    engine::AudioSource* SoundAudioSource = nullptr;       // every one-shot effect
    engine::AudioSource* TimerAlertAudioSource = nullptr;  // the time warning only
    std::shared_ptr<engine::AudioClip> buttonTap;
    std::shared_ptr<engine::AudioClip> getUpArrow;
    std::shared_ptr<engine::AudioClip> shootArrow;
    std::shared_ptr<engine::AudioClip> rightShoot;
    std::shared_ptr<engine::AudioClip> bullseye;  // the centre hit: the same thud struck brighter
    std::shared_ptr<engine::AudioClip> wrongShoot;
    std::shared_ptr<engine::AudioClip> star1;
    std::shared_ptr<engine::AudioClip> star2;
    std::shared_ptr<engine::AudioClip> star3;
    std::shared_ptr<engine::AudioClip> levelWin;
    std::shared_ptr<engine::AudioClip> levelFailed;
    std::shared_ptr<engine::AudioClip> timeWarning;
    bool alertStarted = false;  // true exactly while the warning loop plays
    bool soundOn = false;       // mirrors the stored "sound"

    void fields(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;

    void OnButtonTap();
    void OnGetUptArrow();
    void OnShootArrow();
    void OnRightShootArrow();
    // A hit on the centre ring; the plain hit when the scene gives no centre clip.
    void OnCentreShootArrow();
    void OnWrongShootArrow();
    // strCount 1, 2 or 3; any other count plays nothing.
    void OnGetStar(int strCount);
    void OnLevelWin();
    void OnLevelFailed();
    // true (with sound on) starts the warning loop at the stored volume; anything else stops it.
    void timeAlert(bool start);
    // Stops the effects source, cutting every effect in flight (the bow and the arrow do this
    // before their next sound).
    void StopEffects();

private:
    void playOnce(const std::shared_ptr<engine::AudioClip>& clip);
};
