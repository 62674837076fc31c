// The music and sound players headless: what the null audio backend recorded is what would have
// been heard. First launch, one player of each across scene changes, the switches, the fade, the
// time alert, the settings dialog and the sounds of play.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "audio/GameSounds.h"
#include "audio/MusicManager.h"
#include "audio/Setting.h"
#include "audio/SoundInstall.h"
#include "audio/SoundManager.h"
#include "dialogs/DialogLoader.h"
#include "dialogs/GameOver.h"
#include "dialogs/GameWin.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Slider.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelManager.h"
#include "progression/MapManager.h"
#include "engine/ui/Text.h"
#include "progression/PrefKeys.h"
#include "support/SceneFixture.h"

namespace {
using engine::AudioClip;
using engine::AudioPlayRecord;
using engine::GameObject;
using engine::PlayerPrefs;

// The tests start things, then read the null backend's list of play records, which grows as clips
// start. lm and dl are null until StartLevel sets them, so a test that needs them has to call it
// first.
class Sound : public qf::SceneFixture {
protected:
    void Configure(app::Options& options) override { options.mode = "time"; }

    // Dereferenced without a check, so it needs a current audio system that runs on the null
    // backend.
    const engine::NullAudioBackend& backend() const { return *engine::AudioSystem::Current()->nullBackend(); }
    // Sounds of a clip started since `from` (an index into the records).
    std::vector<AudioPlayRecord> Started(const std::string& clip, size_t from = 0) const {
        // The result holds copies, so a record's stop and volume are those at the moment of the
        // call. A test that wants to see a later stop calls Started again, as the time alert and
        // bow tests do.
        std::vector<AudioPlayRecord> out;
        const auto& all = backend().records();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].clip == clip) out.push_back(all[i]);
        return out;
    }
    // Taken just before an action: the next record gets this index, so passing it to Started or
    // ClipsSince leaves out what began earlier, such as the level music.
    size_t Mark() const { return backend().records().size(); }
    // Names come back in the order the clips started. Comparing the whole vector therefore checks
    // the order and also that nothing else was heard in between.
    std::vector<std::string> ClipsSince(size_t from) const {
        std::vector<std::string> out;
        const auto& all = backend().records();
        for (size_t i = from; i < all.size(); ++i) out.push_back(all[i].clip);
        return out;
    }
    // Reads the volume of the player's source, not the musicOn switch. It goes through the static
    // instance, so a scene that makes the player must have been loaded.
    float MusicVolume() const { return MusicManager::_instance->MusicAudioSource->volume(); }
    float EffectsVolume() const { return SoundManager::_instance->SoundAudioSource->volume(); }

    // Leaves a timed level 1 running with an arrow on the bow. An ASSERT that fails here returns
    // from this helper only, before lm and dl are set, and the calling test carries on.
    void StartLevel() {
        // The static covers a loader that is yet to be made, and the next line sets one that
        // already exists, so the level is timed in either case.
        DialogLoader::startMode = LIMIT::time;
        if (DialogLoader::_instance) DialogLoader::_instance->mode = LIMIT::time;
        MapManager::currentlevel = 1;
        ASSERT_TRUE(LoadScene("1"));
        ASSERT_TRUE(RunUntilLog("Level start", 8));
        // The log line comes before the bow can be used. Waiting for the arrow lets a test press
        // or open a dialog straight away.
        ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::GenratedArrow && Bow::_instance &&
                                         Bow::_instance->currentArrow; }, 2));
        // Read after the load, so both point at the instances that belong to the level now
        // running.
        lm = LevelManager::_instance;
        dl = DialogLoader::_instance;
    }
    // Opens the settings dialog through its button and lets the panel grow.
    Setting* OpenSettings(const char* button) {
        // A failed tap gives nullptr, which callers assert on. The half second that follows is
        // game time, so a fade or countdown already under way moves on during this call.
        if (!Tap(button)) return nullptr;
        StepSeconds(0.5f);
        return Get<Setting>("Setting");
    }
    // The dialog tests use this to tell the two faces of a switch apart: with music off,
    // btnMusicOff is found by name and btnMusicOn is not.
    bool Shown(const char* name) const { return Find(name) != nullptr; }

    LevelManager* lm = nullptr;
    DialogLoader* dl = nullptr;
};

// ------------------------------------------------------------------ first launch, one of each

class FirstLaunch : public Sound, public ::testing::WithParamInterface<const char*> {};

TEST_P(FirstLaunch, StoresTheSwitchesAndVolumeAndStartsTheGamesLevelTrack) {
    // Missing keys are the premise of a first launch. The -1 defaults further down then tell a key
    // that was written from one that is still absent.
    ASSERT_FALSE(PlayerPrefs::HasKey(PrefKeys::music));
    ASSERT_FALSE(PlayerPrefs::HasKey(PrefKeys::volume));
    MapManager::currentlevel = 1;
    ASSERT_TRUE(LoadScene(GetParam()));
    Step(2);
    ASSERT_NE(MusicManager::_instance, nullptr);
    ASSERT_NE(SoundManager::_instance, nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::music, -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::sound, -1), 1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::volume, -1), 1.0f);
    EXPECT_TRUE(MusicManager::_instance->musicOn);
    EXPECT_TRUE(SoundManager::_instance->soundOn);
    // The music plays at half the stored volume and the effects at the full value: a volume of 1
    // gives 0.5 here and 1.0 on the next line. The slider tests show the same ratio, 0.6 giving
    // 0.3.
    EXPECT_FLOAT_EQ(MusicVolume(), 0.5f) << "the music player is made first and reads a missing volume as 1";
    EXPECT_FLOAT_EQ(EffectsVolume(), 1.0f);

    auto music = Started("levelMusic");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].loop);
    EXPECT_EQ(music[0].stop, -1) << "still playing";
    EXPECT_FLOAT_EQ(music[0].volume, 0.5f);
    // The game's own track (over a minute), not the engine's short synthesised loop.
    EXPECT_EQ(MusicManager::_instance->levelMusic.get(), GameSounds::Clip("levelMusic").get());
    // Comparing lengths shows that the clip recorded by the backend is the game's track, beyond
    // the pointer held by the player.
    EXPECT_NEAR(music[0].length, GameSounds::Clip("levelMusic")->length(), 1e-3);
    EXPECT_EQ(SoundManager::_instance->buttonTap.get(), GameSounds::Clip("buttonTap").get());
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<MusicManager>().size(), 1u);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<SoundManager>().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryStartScene, FirstLaunch, ::testing::Values("Home", "Map", "Practice", "1"),
                         [](const auto& info) { return std::string(info.param) == "1" ? "Level" : info.param; });

TEST_F(Sound, LaterCopiesRemoveThemselvesWithoutTouchingTheStoreOrTheMusic) {
    ASSERT_TRUE(LoadScene("Home"));
    Step(2);
    MusicManager* music = MusicManager::_instance;
    SoundManager* sound = SoundManager::_instance;
    ASSERT_NE(music, nullptr);
    // A copy that read the store would switch itself off; a copy that started would play again.
    PlayerPrefs::SetInt(PrefKeys::music, 0);
    PlayerPrefs::SetInt(PrefKeys::sound, 0);
    // Home comes last so that the scene which made the two players is itself loaded a second time,
    // with the players still alive.
    for (const char* scene : {"Map", "1", "Practice", "Home"}) {
        MapManager::currentlevel = 1;
        ASSERT_TRUE(LoadScene(scene));
        Step(2);
        SCOPED_TRACE(scene);
        EXPECT_EQ(MusicManager::_instance, music);
        EXPECT_EQ(SoundManager::_instance, sound);
        EXPECT_EQ(engine::GameObject::FindObjectsOfType<MusicManager>().size(), 1u);
        EXPECT_EQ(engine::GameObject::FindObjectsOfType<SoundManager>().size(), 1u);
        EXPECT_TRUE(music->musicOn);
        EXPECT_TRUE(sound->soundOn);
        // Counted from the first record of the test, so a restart in an earlier scene of the loop
        // would show as well.
        auto tracks = Started("levelMusic");
        ASSERT_EQ(tracks.size(), 1u) << "the music never restarts";
        EXPECT_EQ(tracks[0].stop, -1);
    }
}

// ------------------------------------------------------------------ stored switches and the fade

TEST_F(Sound, MusicOffAtLaunchStaysSilentAndItsFadesEndAtOnce) {
    PlayerPrefs::SetInt(PrefKeys::music, 0);
    // A volume above zero is stored so that the silence below has to come from the switch.
    PlayerPrefs::SetFloat(PrefKeys::volume, 0.8f);
    ASSERT_TRUE(LoadScene("Home"));
    Step();
    MusicManager* music = MusicManager::_instance;
    EXPECT_FALSE(music->musicOn);
    EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
    EXPECT_TRUE(Started("levelMusic").empty());
    for (bool isSlow : {true, false}) {
        engine::RoutineHandle fade = music->StartRoutine(music->adjustBGmusic(isSlow));
        // No frame has run since StartRoutine. A routine runs up to its first wait inside that
        // call, so a fade with nothing to do has already ended when the handle comes back.
        EXPECT_FALSE(fade.IsRunning()) << (isSlow ? "down" : "up");
        Step(3);
        EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
    }
}

// Traced from 0.5: the step taken at the start leaves 0.46, twelve steps in total leave 0.02, and
// the thirteenth would give -0.02 and is floored at 0. Upwards, twelve steps reach 0.48, still
// short of 0.5, so a thirteenth is taken and lands on 0.52.
TEST_F(Sound, FadeStepsFourHundredthsAFrameDownToNothingAndUpPastTheTarget) {
    PlayerPrefs::SetFloat(PrefKeys::volume, 1.0f);
    ASSERT_TRUE(LoadScene("Home"));
    Step();
    MusicManager* music = MusicManager::_instance;
    ASSERT_FLOAT_EQ(MusicVolume(), 0.5f);
    engine::RoutineHandle down = music->StartRoutine(music->adjustBGmusic(true));
    EXPECT_NEAR(MusicVolume(), 0.46f, 1e-5) << "the first step is taken at once";
    Step(12);
    EXPECT_FLOAT_EQ(MusicVolume(), 0.0f) << "13 steps: the last is floored at 0";
    // One more frame, because the routine still has to wake after its last step before it can end.
    Step(1);
    EXPECT_FALSE(down.IsRunning());
    EXPECT_EQ(Started("levelMusic").back().stop, -1) << "ducked, never stopped";

    engine::RoutineHandle up = music->StartRoutine(music->adjustBGmusic(false));
    // The start takes the first step and twelve frames take the rest; the remaining two leave the
    // routine room to finish.
    Step(14);
    EXPECT_FALSE(up.IsRunning());
    EXPECT_NEAR(MusicVolume(), 0.52f, 1e-4) << "the last step passes 0.5 and is not pulled back";
}

TEST_F(Sound, MusicSwitchedOffDuringAFadeUpStaysSilent) {
    PlayerPrefs::SetFloat(PrefKeys::volume, 1.0f);
    ASSERT_TRUE(LoadScene("Home"));
    Step();
    // The dialog is opened before the fades begin, because OpenSettings steps half a second, in
    // which a fade of 13 steps could run to its end.
    ASSERT_NE(OpenSettings("volume_both"), nullptr);
    MusicManager* music = MusicManager::_instance;
    engine::RoutineHandle down = music->StartRoutine(music->adjustBGmusic(true));
    // Fifteen frames outlast the 13 steps of the way down, so the fade up starts from exactly 0.
    Step(15);
    ASSERT_FLOAT_EQ(MusicVolume(), 0.0f);
    engine::RoutineHandle up = music->StartRoutine(music->adjustBGmusic(false));
    // The first step and three frames bring the volume to about 0.16, well short of the 0.5
    // target, so the switch is tapped while the routine is still running.
    Step(3);
    ASSERT_GT(MusicVolume(), 0.0f);
    ASSERT_TRUE(Tap("OnMusic"));  // off, half way up
    // More frames than a whole fade up takes. Had the routine gone on raising the volume after the
    // switch, it would be audible by now.
    Step(20);
    EXPECT_FALSE(up.IsRunning());
    EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::music), 0);
}

TEST_F(Sound, StoredVolumeZeroMakesBothFadesEndAtOnce) {
    PlayerPrefs::SetInt(PrefKeys::music, 1);
    PlayerPrefs::SetInt(PrefKeys::sound, 1);
    // Both switches are stored as on, so here the silence comes from the volume, the reverse of
    // the test with music off at launch. The fade up has a target of 0 and the fade down starts at
    // 0, so neither has a step to take.
    PlayerPrefs::SetFloat(PrefKeys::volume, 0.0f);
    ASSERT_TRUE(LoadScene("Home"));
    Step();
    MusicManager* music = MusicManager::_instance;
    EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(EffectsVolume(), 0.0f);
    for (bool isSlow : {false, true}) {
        engine::RoutineHandle fade = music->StartRoutine(music->adjustBGmusic(isSlow));
        EXPECT_FALSE(fade.IsRunning()) << (isSlow ? "down" : "up");
        EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
    }
}

// ------------------------------------------------------------------ one-shots and the alert

TEST_F(Sound, StarSoundsOnlyForOneToThreeAndNothingWhileSoundIsOff) {
    ASSERT_TRUE(LoadScene("Home"));
    Step();
    SoundManager* sound = SoundManager::_instance;
    struct Case {
        int count;
        std::vector<std::string> heard;
    };
    // Counts on both sides of the valid range, 0 and 4, and a negative one expect an empty list:
    // no clip at all, not the nearest star sound.
    for (const Case& c : std::vector<Case>{{0, {}}, {1, {"star1"}}, {2, {"star2"}}, {3, {"star3"}}, {4, {}}, {-1, {}}}) {
        size_t mark = Mark();
        sound->OnGetStar(c.count);
        EXPECT_EQ(ClipsSince(mark), c.heard) << "OnGetStar(" << c.count << ")";
    }
    size_t mark = Mark();
    // The flag is set on the player itself, which leaves the source's volume alone. An empty list
    // therefore means the clips were not started, not that they were started silently.
    sound->soundOn = false;
    sound->OnButtonTap();
    sound->OnGetStar(1);
    sound->OnLevelWin();
    EXPECT_TRUE(ClipsSince(mark).empty());
}

TEST_F(Sound, TimeAlertWithSoundOffStaysStopped) {
    ASSERT_TRUE(LoadScene("Home"));
    Step();
    SoundManager* sound = SoundManager::_instance;
    sound->soundOn = false;
    sound->timeAlert(true);
    // A refused start must leave the flag down as well: alertStarted has to agree with the source,
    // which is not playing.
    EXPECT_FALSE(sound->alertStarted);
    EXPECT_FALSE(sound->TimerAlertAudioSource->isPlaying());
    EXPECT_TRUE(Started("timeWarning").empty());
}

// How the alert ends: the countdown paused, the settings opened, the level won, the time run out.
enum class AlertEnd { Pause, SettingsOpened, Win, GameOver };
// The names are indexed by the enum's value, so they have to keep its order, and a new way to end
// needs its name at the same position.
std::string AlertEndName(AlertEnd e) {
    static const char* const names[] = {"Pause", "SettingsOpened", "Win", "GameOver"};
    return names[int(e)];
}
// Lets a failing case print its name instead of the raw bytes of the parameter.
void PrintTo(AlertEnd e, std::ostream* os) { *os << AlertEndName(e); }

class TimeAlert : public Sound, public ::testing::WithParamInterface<AlertEnd> {
protected:
    // Brings about one ending and returns once it has taken effect. The test checks the alert
    // right afterwards without stepping further, so the waiting belongs in here.
    void End(AlertEnd how) {
        switch (how) {
        case AlertEnd::Pause: dl->startTimer(false); break;
        case AlertEnd::SettingsOpened: ASSERT_NE(OpenSettings("SettingButton"), nullptr); break;
        case AlertEnd::Win:
            // The dialog stops the alert itself, whatever the countdown is doing.
            Bow::_gameStatus = GameStatus::gameWin;
            // The countdown is cancelled directly rather than with startTimer(false), because the
            // Pause case shows that call ending the alert by itself. This way the stop has to come
            // from the win dialog.
            dl->CancelInvoke("decreaseLimit");
            dl->Dialod_GameWin();
            StepSeconds(1.0f);
            break;
        case AlertEnd::GameOver:
            // One second is left, so the next tick of the countdown runs the time out. The wait of
            // up to 3 s covers that tick and the dialog's appearance.
            lm->Limit = 1;
            ASSERT_TRUE(RunUntil([] { return GameObject::FindObjectOfType<GameOver>() != nullptr; }, 3));
            StepSeconds(0.2f);
            break;
        }
    }
};

TEST_P(TimeAlert, StartsAtFifteenSecondsLeftAndStops) {
    PlayerPrefs::SetInt(PrefKeys::sound, 1);
    PlayerPrefs::SetFloat(PrefKeys::volume, 0.7f);
    StartLevel();
    ASSERT_EQ(lm->alertTime, 15);
    // Two above the threshold, so the test sees one tick to 16 that must stay quiet before the
    // tick to 15 that starts the alert.
    lm->Limit = 17;
    ASSERT_TRUE(RunUntil([this] { return lm->Limit == 16; }, 3));
    EXPECT_FALSE(SoundManager::_instance->alertStarted);
    EXPECT_TRUE(Started("timeWarning").empty()) << "16 s left: no alert yet";
    ASSERT_TRUE(RunUntil([this] { return lm->Limit == 15; }, 3));
    EXPECT_TRUE(SoundManager::_instance->alertStarted);
    auto alert = Started("timeWarning");
    ASSERT_EQ(alert.size(), 1u);
    EXPECT_EQ(alert[0].source, "timerAlert");
    EXPECT_TRUE(alert[0].loop);
    // The alert plays at the full stored volume of 0.7, unlike the music, which takes half.
    EXPECT_FLOAT_EQ(alert[0].volume, 0.7f);
    // Long enough for the countdown to tick again below 15, where a start without the alertStarted
    // guard would add a second record.
    StepSeconds(2.5f);
    EXPECT_EQ(Started("timeWarning").size(), 1u) << "started once, then it loops";

    End(GetParam());
    EXPECT_FALSE(SoundManager::_instance->alertStarted);
    alert = Started("timeWarning");
    // Still a single record: the ending stopped the loop that was running and did not start
    // another.
    ASSERT_EQ(alert.size(), 1u);
    EXPECT_NE(alert[0].stop, -1) << "the loop was stopped";
    EXPECT_FALSE(SoundManager::_instance->TimerAlertAudioSource->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Ends, TimeAlert,
                         ::testing::Values(AlertEnd::Pause, AlertEnd::SettingsOpened, AlertEnd::Win, AlertEnd::GameOver),
                         [](const auto& info) { return AlertEndName(info.param); });

// ------------------------------------------------------------------ the settings dialog

TEST_F(Sound, SwitchingMusicBackOnWhileTheTrackPlaysSilentlyDoesNotRestartIt) {
    ASSERT_TRUE(LoadScene("Home"));
    Step();
    Setting* s = OpenSettings("volume_both");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(Tap("OnMusic"));
    EXPECT_FALSE(MusicManager::_instance->musicOn);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::music, -1), 0);
    EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
    EXPECT_TRUE(Shown("btnMusicOff"));
    EXPECT_FALSE(Shown("btnMusicOn"));
    EXPECT_EQ(Started("levelMusic").back().stop, -1) << "silenced, not stopped";

    // Moved while the music is off, so the volume is stored but not yet heard. Switching back on
    // then picks it up: 0.6 halved is 0.3.
    s->soundSlider->SetValue(0.6f);
    ASSERT_TRUE(Tap("OnMusic"));
    EXPECT_TRUE(MusicManager::_instance->musicOn);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::music, -1), 1);
    EXPECT_FLOAT_EQ(MusicVolume(), 0.3f);
    EXPECT_TRUE(Shown("btnMusicOn"));
    auto tracks = Started("levelMusic");
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].stop, -1);
    // The track started at 0.5, yet its one record now says 0.3: a record's volume follows its
    // source after the start, so it tells what is being heard now.
    EXPECT_FLOAT_EQ(tracks[0].volume, 0.3f);
}

TEST_F(Sound, TheSliderWithBothChannelsOffStoresTheVolumeOnly) {
    ASSERT_TRUE(LoadScene("Home"));
    Step();
    Setting* s = OpenSettings("volume_both");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(Tap("OnMusic"));
    ASSERT_TRUE(Tap("OnSound"));
    EXPECT_FALSE(SoundManager::_instance->soundOn);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::sound, -1), 0);
    EXPECT_FLOAT_EQ(EffectsVolume(), 0.0f);
    // Set to 0 by hand so that the check after the slider moves can show that the slider leaves
    // the alert's source alone while sound is off.
    SoundManager::_instance->TimerAlertAudioSource->SetVolume(0.0f);

    s->soundSlider->SetValue(0.4f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::volume, -1), 0.4f);
    EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(EffectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(SoundManager::_instance->TimerAlertAudioSource->volume(), 0.0f);

    ASSERT_TRUE(Tap("OnMusic"));
    // Each switch reads the volume stored while both were off: 0.4 gives 0.2 for the music and 0.4
    // for the effects.
    EXPECT_FLOAT_EQ(MusicVolume(), 0.2f);
    ASSERT_TRUE(Tap("OnSound"));
    EXPECT_FLOAT_EQ(EffectsVolume(), 0.4f);
    // With both switches on, the slider reaches all three sources at once: 0.45 for the music, 0.9
    // for the effects and 0.9 for the alert.
    s->soundSlider->SetValue(0.9f);
    EXPECT_FLOAT_EQ(MusicVolume(), 0.45f);
    EXPECT_FLOAT_EQ(EffectsVolume(), 0.9f);
    EXPECT_FLOAT_EQ(SoundManager::_instance->TimerAlertAudioSource->volume(), 0.9f);
}

TEST_F(Sound, TheSwitchesPlayNoTapAndShowTheStoredStateWhenReopened) {
    // The two switches are stored with opposite values, so a dialog that mixed up the keys would
    // show the wrong pair of buttons.
    PlayerPrefs::SetInt(PrefKeys::music, 0);
    PlayerPrefs::SetInt(PrefKeys::sound, 1);
    PlayerPrefs::SetFloat(PrefKeys::volume, 0.25f);
    ASSERT_TRUE(LoadScene("Map"));
    Step();
    Setting* s = OpenSettings("OnSetting");
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->soundSlider->value, 0.25f);
    EXPECT_TRUE(Shown("btnMusicOff"));
    EXPECT_FALSE(Shown("btnMusicOn"));
    EXPECT_TRUE(Shown("btnSoundOn"));
    EXPECT_FALSE(Shown("btnSoundOff"));
    size_t mark = Mark();
    // Tapped twice, off and on again, so both directions are covered. Sound is on before the first
    // tap and after the second, so silence cannot be put down to the switch alone.
    ASSERT_TRUE(Tap("OnSound"));
    ASSERT_TRUE(Tap("OnSound"));
    EXPECT_TRUE(Started("buttonTap", mark).empty());
}

// The second page: each switch flips its stored key and tells On or Off (the key absent reads
// as its absent value); the aim speed steps between 0.5x and 2.0x and stops at both ends; the page shows what is
// stored when the dialog opens again.
TEST_F(Sound, PlayYourWayPageFlipsEachKeyAndStepsTheAimSpeed) {
    ASSERT_TRUE(LoadScene("Map"));
    Step();
    ASSERT_NE(OpenSettings("OnSetting"), nullptr);
    EXPECT_FALSE(Shown("optionsPage"));
    ASSERT_TRUE(Tap("options"));
    ASSERT_TRUE(Shown("optionsPage"));
    // Finds the text afresh on each call, for example at LeftHandedRow/LeftHanded/caption under
    // the page. The result of Find is not checked, so it may be called only while the options page
    // is showing.
    auto caption = [this](const std::string& key) {
        return Find("optionsPage")->transform().Find(key + "Row/" + key + "/caption")->gameObject().GetComponent<engine::Text>()->text;
    };
    // The zoom on aim and the hit card are on while absent: their first tap turns them off.
    for (const PrefKeys::IntKey& key : {PrefKeys::ShotTrace, PrefKeys::LeftHanded, PrefKeys::ColourSafeRings,
                                        PrefKeys::ReducedMotion, PrefKeys::DrawZoom, PrefKeys::HitCard}) {
        SCOPED_TRACE(key.name);
        const int absent = key.absent;
        const char* shown = absent == 1 ? "On" : "Off";
        const char* flipped = absent == 1 ? "Off" : "On";
        // Showing the page must not write anything: the key is still absent while the caption
        // already tells its absent value.
        EXPECT_FALSE(PlayerPrefs::HasKey(key.name));
        EXPECT_EQ(caption(key.name), shown);
        ASSERT_TRUE(Tap(key.name));
        // For a key whose absent value is 1, the first tap stores 0 and shows Off. The second
        // stores an explicit 1, so the caption is back where it began although the key now exists.
        EXPECT_EQ(PlayerPrefs::GetInt(key.name), 1 - absent);
        EXPECT_EQ(caption(key.name), flipped);
        ASSERT_TRUE(Tap(key.name));
        EXPECT_EQ(PlayerPrefs::GetInt(key.name), absent);
        EXPECT_EQ(caption(key.name), shown);
    }
    ASSERT_TRUE(Tap("LeftHanded"));  // left on for the reopened dialog
    // This pointer belongs to the dialog that is open now. After it is closed and opened again the
    // text is looked up anew, as the last line of the test does.
    auto* value = Find("AimSensitivityRow")->transform().Find("value")->gameObject().GetComponent<engine::Text>();
    EXPECT_EQ(value->text, "1.0x");
    // The stops are not evenly spaced: 1.5x goes straight to 2.0x. The last value appears twice
    // because the extra tap at the end of the scale must change nothing.
    for (const char* want : {"1.25x", "1.5x", "2.0x", "2.0x"}) {
        ASSERT_TRUE(Tap("AimFaster"));
        EXPECT_EQ(value->text, want);
    }
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::AimSensitivity), 2.0f);
    // Starts from 2.0x and walks through all six stops, again with one tap too many at the lower
    // end.
    for (const char* want : {"1.5x", "1.25x", "1.0x", "0.75x", "0.5x", "0.5x"}) {
        ASSERT_TRUE(Tap("AimSlower"));
        EXPECT_EQ(value->text, want);
    }
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::AimSensitivity), 0.5f);
    ASSERT_TRUE(Tap("OptionsBack"));
    EXPECT_FALSE(Shown("optionsPage"));
    ASSERT_TRUE(Tap("close"));
    StepSeconds(0.5f);
    ASSERT_NE(OpenSettings("OnSetting"), nullptr);
    ASSERT_TRUE(Tap("options"));
    // LeftHanded was tapped three times and is stored as 1. ReducedMotion was tapped twice and is
    // back at 0, so the two captions show that the page reads each key on its own.
    EXPECT_EQ(caption("LeftHanded"), "On");
    EXPECT_EQ(caption("ReducedMotion"), "Off");
    EXPECT_EQ(Find("AimSensitivityRow")->transform().Find("value")->gameObject().GetComponent<engine::Text>()->text, "0.5x");
}

// One row per scene: the button that opens the settings there, whether Back is shown, and whether
// the rate, share and feedback links are, which appear or stay hidden together.
struct SceneButtons {
    const char* scene;
    const char* opener;
    bool back, links;
};
// A level scene is named "1": the row reads as "Level".
std::string SceneLabel(const SceneButtons& c) { return std::string(c.scene) == "1" ? "Level" : c.scene; }
void PrintTo(const SceneButtons& c, std::ostream* os) { *os << SceneLabel(c); }

class SettingsButtons : public Sound, public ::testing::WithParamInterface<SceneButtons> {};

TEST_P(SettingsButtons, ShownByScene) {
    const SceneButtons& c = GetParam();
    if (std::string(c.scene) == "1") {
        StartLevel();
    } else {
        ASSERT_TRUE(LoadScene(c.scene));
        Step();
    }
    // Taken after the scene is up, so the one tap counted below is that of the opening button.
    size_t mark = Mark();
    Setting* s = OpenSettings(c.opener);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Started("buttonTap", mark).size(), 1u) << "the opening button taps";
    EXPECT_EQ(s->btnback->activeSelf(), c.back);
    for (GameObject* link : {s->btnrate, s->btnshare, s->btnfeedback}) EXPECT_EQ(link->activeSelf(), c.links) << link->name;
    // Nothing is stored before these cases, so both switches start on, and it is their "on"
    // buttons that have to be visible.
    for (GameObject* always : {s->btnMusicOn, s->btnSoundOn, &s->soundSlider->gameObject()})
        EXPECT_TRUE(always->activeInHierarchy()) << always->name;
}

INSTANTIATE_TEST_SUITE_P(Scenes, SettingsButtons,
                         ::testing::Values(SceneButtons{"Home", "volume_both", false, false},
                                           SceneButtons{"Map", "OnSetting", false, true},
                                           SceneButtons{"1", "SettingButton", true, true}),
                         [](const auto& info) { return SceneLabel(info.param); });

TEST_F(Sound, SettingsInALevelPauseTheCountdownAndClosingCostsASecond) {
    StartLevel();
    ASSERT_TRUE(RunUntil([this] { return lm->Limit <= 45; }, 8));
    ASSERT_NE(OpenSettings("SettingButton"), nullptr);
    EXPECT_TRUE(lm->isAnyDialog);
    EXPECT_FALSE(dl->IsInvoking("decreaseLimit"));
    // Read after the dialog has finished opening, so a second lost during that half second is not
    // held against the pause.
    int paused = lm->Limit;
    StepSeconds(3);
    EXPECT_EQ(lm->Limit, paused) << "no second goes while the dialog is open";

    size_t mark = Mark();
    ASSERT_TRUE(Find("Setting") && Tap("close"));
    EXPECT_EQ(Started("buttonTap", mark).size(), 1u);
    EXPECT_FALSE(lm->isAnyDialog) << "cleared as the closing starts";
    EXPECT_EQ(lm->Limit, paused);
    // Enough for the panel to close but well under a second. If 45 was left, 44 is expected now,
    // and that second can only be the tick taken at the restart, not one that elapsed.
    StepSeconds(0.35f);
    EXPECT_EQ(Find("Setting"), nullptr);
    EXPECT_TRUE(dl->IsInvoking("decreaseLimit"));
    EXPECT_EQ(lm->Limit, paused - 1) << "the restarted countdown takes its first second at once";
}

TEST_F(Sound, BackOpensTheLevelExitAndKeepsTheCountdownPaused) {
    StartLevel();
    ASSERT_NE(OpenSettings("SettingButton"), nullptr);
    int paused = lm->Limit;
    size_t mark = Mark();
    ASSERT_TRUE(Tap("Back"));
    EXPECT_EQ(Started("buttonTap", mark).size(), 1u);
    EXPECT_EQ(Find("Setting"), nullptr) << "gone at the end of the frame, without its closing";
    EXPECT_NE(Find("LevelExit"), nullptr);
    EXPECT_TRUE(lm->isAnyDialog);
    // Two seconds would cost at least one tick if leaving the settings through Back had restarted
    // the countdown, as closing them does.
    StepSeconds(2);
    EXPECT_FALSE(dl->IsInvoking("decreaseLimit"));
    EXPECT_EQ(lm->Limit, paused);
    EXPECT_TRUE(lm->isAnyDialog) << "the level exit dialog holds the bow";
}

// ------------------------------------------------------------------ the sounds of play

TEST_F(Sound, ButtonsTapFirstAndTheGameRunsSilentWithoutThePlayers) {
    ASSERT_TRUE(LoadScene("Home"));
    Step();
    size_t mark = Mark();
    ASSERT_TRUE(Tap("info"));
    EXPECT_EQ(ClipsSince(mark), std::vector<std::string>{"buttonTap"});
    ASSERT_TRUE(Tap("Play"));
    // Still counted from the mark before the info button, so the two taps are info and Play.
    EXPECT_EQ(Started("buttonTap", mark).size(), 2u);

    StartLevel();
    // The level runs on without either player from here. The Step below lets the destruction
    // complete, and the null instances are asserted before anything else relies on them.
    engine::Destroy(&MusicManager::_instance->gameObject());
    engine::Destroy(&SoundManager::_instance->gameObject());
    Step();
    ASSERT_EQ(SoundManager::_instance, nullptr);
    ASSERT_EQ(MusicManager::_instance, nullptr);
    mark = Mark();
    Setting* s = OpenSettings("SettingButton");
    ASSERT_NE(s, nullptr);
    // Called directly, with no player left to switch. The settings must cope with that, and the
    // slider must still store its value.
    s->OnMusic();
    s->OnSound();
    s->soundSlider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::volume, -1), 0.3f);
    ASSERT_TRUE(Tap("close"));
    StepSeconds(0.5f);
    lm->Limit = 1;
    ASSERT_TRUE(RunUntil([] { return GameObject::FindObjectOfType<GameOver>() != nullptr; }, 3));
    StepSeconds(2);
    ASSERT_TRUE(Tap("GiveUp"));
    EXPECT_TRUE(ClipsSince(mark).empty());
    // The map's own copies take over, as they would had the game started there.
    StepSeconds(1);
    ASSERT_NE(MusicManager::_instance, nullptr);
    // The mark dates from after the players were destroyed, so this one record is the start made
    // by the map's own music player.
    EXPECT_EQ(Started("levelMusic", mark).size(), 1u);
}

TEST_F(Sound, RaiseShootAndLetGoEarly) {
    StartLevel();
    size_t mark = Mark();
    // The press is held across one frame, which is enough for the draw sound to start while the
    // arrow is still rising.
    Press(engine().screenWidth / 2.0f, engine().screenHeight / 2.0f);
    Step();
    auto draw = Started("getUpArrow", mark);
    ASSERT_EQ(draw.size(), 1u);
    EXPECT_EQ(draw[0].source, "effects");
    Release();
    EXPECT_EQ(Bow::_gameStatus, GameStatus::GenratedArrow);
    // Fetched again because the earlier copy was taken before the release and would not show the
    // early stop.
    draw = Started("getUpArrow", mark);
    EXPECT_TRUE(draw[0].stoppedEarly) << "letting go while the arrow rises cuts the draw";

    mark = Mark();
    Press(engine().screenWidth / 2.0f, engine().screenHeight / 2.0f);
    // Once this state is reached, letting go shoots. Releasing any earlier would cancel the draw,
    // as the first half of the test did.
    ASSERT_TRUE(RunUntil([] { return Bow::_gameStatus == GameStatus::AdjustArrow; }, 1));
    Release();
    EXPECT_EQ(ClipsSince(mark), (std::vector<std::string>{"getUpArrow", "shootArrow"}));
}

TEST_F(Sound, TheWonDialogDucksTheMusicForItsJingleAndStars) {
    StartLevel();
    dl->startTimer(false);
    lm->centerThroughCount = lm->init_targetArrow;  // three stars
    size_t mark = Mark();
    Bow::_gameStatus = GameStatus::gameWin;
    dl->Dialod_GameWin();
    // Times from the dialog's start: at 0.3 s the music is down and nothing has played, by 0.5 s
    // the jingle has, by 2 s the three stars have, and by 2.6 s the music is back.
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(MusicVolume(), 0.0f) << "ducked before the jingle";
    EXPECT_TRUE(ClipsSince(mark).empty());
    StepSeconds(0.2f);
    EXPECT_EQ(ClipsSince(mark), std::vector<std::string>{"levelWin"});
    StepSeconds(1.5f);
    EXPECT_EQ(ClipsSince(mark), (std::vector<std::string>{"levelWin", "star1", "star2", "star3"}));
    StepSeconds(0.6f);
    // At least 0.5 rather than equal to it, because the fade up ends one step past its target, at
    // about 0.52.
    EXPECT_GE(MusicVolume(), 0.5f) << "back up after the stars";
}

TEST_F(Sound, TheGameOverJingleAndAnEarlyContinueBringTheMusicBack) {
    StartLevel();
    PlayerPrefs::SetInt(PrefKeys::gems, 5);
    size_t mark = Mark();
    lm->Limit = 1;
    ASSERT_TRUE(RunUntil([] { return GameObject::FindObjectOfType<GameOver>() != nullptr; }, 3));
    // Half a second in, the music is already ducked but the jingle is still to come, which is the
    // moment when leaving could strand the volume at 0.
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(MusicVolume(), 0.0f);
    EXPECT_TRUE(Started("levelFailed", mark).empty());
    ASSERT_TRUE(Tap("buyTime"));  // before the jingle: the dialog goes with its routine
    EXPECT_EQ(Started("buttonTap", mark).size(), 1u);
    StepSeconds(1.5f);
    EXPECT_EQ(FindObjectOfType<GameOver>(), nullptr);
    EXPECT_GE(MusicVolume(), 0.5f) << "the ducked music does not stay down for the rest of the run";

    // A full game over plays the jingle 0.7 s in and fades back 0.7 s later.
    mark = Mark();
    // The level goes on after the purchase, so the time can be run out a second time without a
    // reload.
    lm->Limit = 1;
    ASSERT_TRUE(RunUntil([] { return GameObject::FindObjectOfType<GameOver>() != nullptr; }, 3));
    StepSeconds(0.8f);
    EXPECT_EQ(Started("levelFailed", mark).size(), 1u);
    StepSeconds(1.2f);
    EXPECT_GE(MusicVolume(), 0.5f);
}

// ------------------------------------------------------------------ a track not made yet

// The scenes' level track replaced by a clip of two seconds whose samples are made on first read.
class MusicTrack : public Sound {
protected:
    // At one sample per frame this is exactly two seconds, the length the headless test expects in
    // the record.
    static constexpr size_t kTrackSamples = 2 * GameSounds::kSampleRate;

    // The gate is opened first so that a maker still waiting on it can finish instead of holding
    // up the teardown for as long as 30 s. The clips are reinstalled last because the provider set
    // by UseTrack is static and would otherwise outlive this test.
    void TearDown() override {
        Open();
        Sound::TearDown();
        InstallSounds();  // the game's own clips again
    }
    // Scene files naming "levelMusic" get `track`; the other names stay the game's.
    void UseTrack(AudioClip::Maker make) {
        // Has to run before LoadScene, which is when the scene asks the provider for its clips.
        // The maker is only stored here.
        track = AudioClip::Deferred("levelMusic", kTrackSamples, GameSounds::kSampleRate, std::move(make));
        // Holds its own reference to the clip rather than the fixture, so the provider stays valid
        // however long it remains installed.
        AudioClip::SetProvider([t = track](const std::string& name) -> std::shared_ptr<AudioClip> {
            if (name == "levelMusic") return t;
            return GameSounds::Has(name) ? GameSounds::Clip(name) : nullptr;
        });
    }
    // A track that is only made once the test opens the gate, on a device stand-in that reads a
    // clip's samples when it starts (as a device converts them).
    void UseSlowTrackOnADevice() {
        engine::AudioSystem::Current()->nullBackend()->readsSamples = true;
        // Copies of the shared future and the counter are captured, not the fixture, so the maker
        // does not depend on the fixture's lifetime. The counter is atomic because the maker can
        // run on another thread while the test reads it.
        UseTrack([gate = gate, made = made] {
            // Bounded, so a player that waits for the track fails the test rather than hangs it.
            gate.wait_for(std::chrono::seconds(30));
            ++*made;
            return std::vector<float>(kTrackSamples, 0.1f);
        });
    }
    void Open() {
        // A promise may be fulfilled once and throws the second time. Tests open the gate through
        // FinishTrackAndStep and TearDown opens it again, so the flag makes the repeat harmless.
        if (opened) return;
        opened = true;
        release.set_value();
    }
    // Lets the track be made and waits until it is, then runs the frame that starts it.
    void FinishTrackAndStep() {
        // The order matters: Make before Open would leave the test's own thread waiting at the
        // gate until the 30 s limit.
        Open();
        track->Make();
        Step();
    }

    std::shared_ptr<AudioClip> track;
    std::shared_ptr<std::atomic<int>> made = std::make_shared<std::atomic<int>>(0);
    std::promise<void> release;
    // Initialised from release, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    std::shared_future<void> gate = release.get_future().share();
    bool opened = false;
};

TEST_F(MusicTrack, TheScenesFirstFrameDoesNotWaitForTheMusicAndTheMusicStartsOnceReady) {
    UseSlowTrackOnADevice();
    ASSERT_TRUE(LoadScene("Home"));
    Step(3);
    MusicManager* music = MusicManager::_instance;
    ASSERT_NE(music, nullptr);
    ASSERT_EQ(music->levelMusic, track);
    EXPECT_EQ(*made, 0) << "the load and the first frames ran while the track could not be made";
    EXPECT_FALSE(track->ready());
    EXPECT_TRUE(Started("levelMusic").empty());
    EXPECT_FALSE(music->MusicAudioSource->isPlaying());
    EXPECT_EQ(music->waitingTrack(), track);

    FinishTrackAndStep();
    // One run of the maker, even though FinishTrackAndStep calls Make itself on a track the player
    // was already waiting for.
    EXPECT_EQ(*made, 1);
    auto tracks = Started("levelMusic");
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_TRUE(tracks[0].samplesReady) << "started once made: a device does not wait for it";
    EXPECT_TRUE(tracks[0].loop);
    EXPECT_EQ(tracks[0].stop, -1);
    EXPECT_FLOAT_EQ(tracks[0].volume, 0.5f);
    EXPECT_EQ(music->waitingTrack(), nullptr);

    // Later scenes' copies neither start it again nor wait.
    for (const char* scene : {"Map", "Home"}) {
        ASSERT_TRUE(LoadScene(scene));
        Step(2);
        EXPECT_EQ(MusicManager::_instance, music);
        EXPECT_EQ(Started("levelMusic").size(), 1u) << scene;
    }
}

TEST_F(MusicTrack, SwitchedOffWhileWaitingItStartsSilentAndSwitchingOnDoesNotStartItAgain) {
    UseSlowTrackOnADevice();
    ASSERT_TRUE(LoadScene("Home"));
    Step();
    Setting* s = OpenSettings("volume_both");
    ASSERT_NE(s, nullptr);
    // Three taps end with the music off while the track is still awaited. The single record
    // checked below shows that the switching in between did not queue a second start.
    ASSERT_TRUE(Tap("OnMusic"));  // off
    ASSERT_TRUE(Tap("OnMusic"));  // on: the track is still awaited, not asked for again
    ASSERT_TRUE(Tap("OnMusic"));  // off
    EXPECT_FALSE(MusicManager::_instance->musicOn);
    EXPECT_TRUE(Started("levelMusic").empty());

    FinishTrackAndStep();
    auto tracks = Started("levelMusic");
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_FLOAT_EQ(tracks[0].volume, 0.0f) << "silent, as a track started before the switch would be";

    ASSERT_TRUE(Tap("OnMusic"));
    tracks = Started("levelMusic");
    ASSERT_EQ(tracks.size(), 1u) << "not restarted";
    EXPECT_EQ(tracks[0].stop, -1);
    // The same record now reads 0.5: switching on raised the volume of the track already playing.
    EXPECT_FLOAT_EQ(tracks[0].volume, 0.5f);
}

TEST_F(MusicTrack, ATrackReadyWhileDuckedStartsDuckedAndTheFadeBringsItUp) {
    UseSlowTrackOnADevice();
    ASSERT_TRUE(LoadScene("Home"));
    Step();
    MusicManager* music = MusicManager::_instance;
    // The fade works on the source's volume, so it can run to 0 before there is a track to hear.
    engine::RoutineHandle down = music->StartRoutine(music->adjustBGmusic(true));
    Step(15);
    ASSERT_FLOAT_EQ(MusicVolume(), 0.0f);

    FinishTrackAndStep();
    auto tracks = Started("levelMusic");
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_FLOAT_EQ(tracks[0].volume, 0.0f);
    engine::RoutineHandle up = music->StartRoutine(music->adjustBGmusic(false));
    Step(15);
    EXPECT_GE(Started("levelMusic")[0].volume, 0.5f);
}

TEST_F(MusicTrack, HeadlessTheTrackStartsInTheLoadAndItsSamplesAreNeverMade) {
    // readsSamples is left alone here, unlike in UseSlowTrackOnADevice, so the backend can start
    // the clip without asking for its samples.
    UseTrack([made = made] {
        ++*made;
        return std::vector<float>(kTrackSamples, 0.1f);
    });
    ASSERT_TRUE(LoadScene("Home"));
    // Read with no Step after the load, so the record must have been made during the load itself.
    auto tracks = Started("levelMusic");
    ASSERT_EQ(tracks.size(), 1u) << "the null backend records it without its samples";
    EXPECT_DOUBLE_EQ(tracks[0].length, 2.0);
    // Longer than the two-second clip, so a track that did not loop would have ended by now.
    StepSeconds(3);
    EXPECT_EQ(Started("levelMusic").size(), 1u);
    EXPECT_EQ(Started("levelMusic")[0].stop, -1) << "loops on";
    EXPECT_EQ(*made, 0);
    EXPECT_FALSE(track->ready());
}

}  // namespace
