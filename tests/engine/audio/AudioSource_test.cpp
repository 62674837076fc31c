// Audio sources on the null backend: what plays, overlaps, stops, loops and pauses, read back from
// the backend's records; the SDL_mixer backend on a silent device; clips named in template files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <SDL.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Install.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

using namespace engine;

namespace {

// Sixty frames a second, so 0.1 s is 6 frames and the 0.25 s clip lasts 15.
constexpr float kDt = 1.0f / 60;

// Makes a sine clip in memory. At 1000 samples a second the sample count equals the milliseconds,
// so 0.25 s is 250 samples, and the name is what the backend's records are searched by.
std::shared_ptr<AudioClip> ToneClip(const std::string& name, float seconds) {
    int rate = 1000;
    std::vector<float> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(0.3f * float(i));
    return std::make_shared<AudioClip>(name, std::move(s), rate);
}

// Runs one source on the null backend, which keeps a record of each sound with its start, stop and
// volume. Its clock moves with the engine's frames, so the tests can compare times without waiting
// for real playback.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::ClearCapture();
        EngineConfig cfg;
        cfg.headless = true;
        InstallAudio(engine, cfg);
        // The headless setting makes InstallAudio choose the null backend. The ASSERT below stops
        // the test here if it did not, before a null pointer is used.
        backend = AudioSystem::Current()->nullBackend();
        ASSERT_NE(backend, nullptr);
        // The object's name is what the records list as the source of a sound, and tests filter on
        // it.
        GameObject* go = GameObject::Create("SoundManager");
        source = go->AddComponent<AudioSource>();
    }
    void Run(float seconds) {
        // Rounded to whole frames, since 0.1 divided by a float 1/60 need not come out as exactly
        // 6.
        int frames = int(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) engine.Frame(kDt);
    }

    Engine engine;
    NullAudioBackend* backend = nullptr;
    AudioSource* source = nullptr;
    // Built afresh for each test, because gtest constructs a new fixture every time.
    std::shared_ptr<AudioClip> shortClip = ToneClip("short", 0.25f);
    std::shared_ptr<AudioClip> longClip = ToneClip("long", 1.0f);
};

TEST_F(AudioSourceTest, OneShotsOverlapAndStopCutsEverySoundOfTheSource) {
    source->PlayOneShot(longClip);
    Run(0.1f);
    source->PlayOneShot(shortClip, 0.5f);
    source->PlayOneShot(shortClip);

    // Sounds come back in the order they were started, so index 0 is the long clip and 1 the
    // half-volume one.
    auto playing = backend->Playing();
    ASSERT_EQ(playing.size(), 3u);
    EXPECT_EQ(playing[0].clip, "long");
    EXPECT_EQ(playing[0].source, "SoundManager");
    // The six frames run between the two calls.
    EXPECT_NEAR(playing[1].start - playing[0].start, 0.1, 1e-4);
    EXPECT_FLOAT_EQ(playing[1].volume, 0.5f);
    EXPECT_TRUE(source->isPlaying());

    // Another source keeps playing through this one's Stop.
    auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
    music->PlayOneShot(longClip);

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(music->isPlaying());
    // Records stay after a sound has ended, which lets the test look at how each one ended. The
    // other source's sound is passed over.
    for (const auto& r : backend->records()) {
        if (r.source != "SoundManager") continue;
        EXPECT_TRUE(r.stoppedEarly) << r.clip;
        // No frame has run since Stop, so the stop time has to be the clock's present value: the
        // cut is immediate.
        EXPECT_NEAR(r.stop, backend->clock(), 1e-9);
    }
}

TEST_F(AudioSourceTest, OneShotEndsAfterItsLengthAndTheSourceFallsQuiet) {
    source->PlayOneShot(shortClip);
    Run(0.2f);
    // 0.2 s of a 0.25 s clip. The next six frames reach 0.3 s and go past its end.
    EXPECT_TRUE(source->isPlaying());
    Run(0.1f);
    EXPECT_FALSE(source->isPlaying());
    const auto& r = backend->records().front();
    EXPECT_FALSE(r.stoppedEarly);
    // The tolerance is far finer than a frame of about 0.0167 s, so the recorded stop has to match
    // the clip's length and not merely the frame that followed.
    EXPECT_NEAR(r.stop - r.start, 0.25, 1e-6);
}

TEST_F(AudioSourceTest, PlayRestartsTheMainClipButLeavesOneShots) {
    // The field holds the main clip, the one Play uses; one-shots bring their own clip and never
    // touch it.
    source->clip = longClip;
    source->Play();
    source->PlayOneShot(shortClip);
    Run(0.1f);
    source->Play();
    // In order of starting: the first main sound, the one-shot, and the restarted main sound.
    ASSERT_EQ(backend->records().size(), 3u);
    EXPECT_TRUE(backend->records()[0].stoppedEarly);  // the first main sound
    // A negative stop time means the sound has not ended yet.
    EXPECT_LT(backend->records()[1].stop, 0);          // the one-shot goes on
    EXPECT_EQ(backend->Playing().size(), 2u);
}

TEST_F(AudioSourceTest, LoopingClipRunsUntilStoppedAndLoopMayBeSetAfterPlay) {
    source->clip = shortClip;
    source->loop = true;
    source->Play();
    // Four times the clip's length, so without looping it would be long over.
    Run(1.0f);
    EXPECT_TRUE(source->isPlaying());

    // The alert is started, then switched to loop: it must not end after its first pass.
    auto* alert = GameObject::Create("Alert")->AddComponent<AudioSource>();
    alert->clip = shortClip;
    alert->Play();
    // A plain field changed after the sound began, so it has to be read while the sound runs and
    // not just when Play is called.
    alert->loop = true;
    Run(1.0f);
    EXPECT_TRUE(alert->isPlaying());

    alert->loop = false;
    // Twice the clip's length, enough for the pass in progress to finish whenever looping was
    // switched off.
    Run(0.5f);
    EXPECT_FALSE(alert->isPlaying());
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

struct VolumeCase {
    // Used unchanged as the test's name, so it may hold only letters and digits.
    const char* what;
    float set;
    float expected;
};
void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.what; }
// WithParamInterface adds the table's parameter to the existing fixture, so SetUp and the helpers
// are reused as they are.
class AudioVolumeTest : public AudioSourceTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(AudioVolumeTest, VolumeIsClampedAndReachesSoundsInFlight) {
    source->clip = longClip;
    source->Play();
    source->PlayOneShot(shortClip, 0.5f);
    source->SetVolume(GetParam().set);
    EXPECT_FLOAT_EQ(source->volume(), GetParam().expected);
    // Record 0 is the main sound and record 1 the one-shot started at 0.5. A change of the
    // source's volume reaches both, and the one-shot keeps its own factor: 0.3 gives 0.3 and 0.15.
    EXPECT_FLOAT_EQ(backend->records()[0].volume, GetParam().expected);
    EXPECT_FLOAT_EQ(backend->records()[1].volume, GetParam().expected * 0.5f);
}

// The NAN row matters because comparisons with NaN are false, so a plain clamp could let it
// through; it has to come out as 0.
INSTANTIATE_TEST_SUITE_P(Table, AudioVolumeTest,
                         ::testing::Values(VolumeCase{"InsideTheRangeIsKept", 0.3f, 0.3f},
                                           VolumeCase{"AFadeStepBelowZeroFloorsAtZero", -0.04f, 0.0f},
                                           VolumeCase{"AFadeStepAboveOneStopsAtOne", 1.04f, 1.0f},
                                           VolumeCase{"NonsenseIsSilence", NAN, 0.0f},
                                           VolumeCase{"SilentStillPlaying", 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(AudioSourceTest, SilentSourceKeepsPlaying) {
    source->clip = shortClip;
    source->loop = true;
    source->Play();
    source->SetVolume(0);
    // Two passes at volume 0: silence must not be taken for the end of a sound, or it could not be
    // faded back up.
    Run(0.5f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, PauseAndFocusLossHoldSoundsWithoutEndingThem) {
    source->PlayOneShot(shortClip);
    Run(0.1f);
    source->Pause();
    // Four times the clip's length, so a pause that let time run on would end the sound.
    Run(1.0f);
    EXPECT_TRUE(source->isPlaying());  // paused sounds still count as playing
    source->UnPause();
    Run(0.1f);
    EXPECT_TRUE(source->isPlaying());

    // Losing focus holds the whole device, not just one source, so the backend's clock stands
    // still too.
    engine.NotifyFocus(false);
    EXPECT_TRUE(backend->devicePaused());
    double clockAtLoss = backend->clock();
    Run(1.0f);
    // Compared exactly: frames went on running, yet the clock must not have moved at all.
    EXPECT_EQ(backend->clock(), clockAtLoss);
    EXPECT_TRUE(source->isPlaying());
    engine.NotifyFocus(true);
    EXPECT_FALSE(backend->devicePaused());
    Run(0.1f);
    EXPECT_FALSE(source->isPlaying());  // 0.1 + 0.1 + 0.1 of its 0.25 s have now been heard
    // Pauses do not count towards the clip's length.
    EXPECT_NEAR(backend->records()[0].stop - backend->records()[0].start, 0.25, 1e-6);
    EXPECT_FALSE(backend->records()[0].stoppedEarly);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingTheSourceStopsIt) {
    source->PlayOneShot(longClip);
    source->SetEnabled(false);
    // Not negative any more, so the sound ended in the SetEnabled call itself, without waiting for
    // a frame.
    EXPECT_FALSE(backend->records()[0].stop < 0);
    source->PlayOneShot(longClip);  // a disabled source stays silent
    EXPECT_EQ(backend->records().size(), 1u);
    EXPECT_TRUE(Log::Contains("SoundManager is disabled or inactive"));

    auto* other = GameObject::Create("Temp")->AddComponent<AudioSource>();
    other->PlayOneShot(longClip);
    Destroy(&other->gameObject());
    // The destroyed object's sound is checked after a frame has run, not directly after Destroy.
    engine.Frame(kDt);
    EXPECT_TRUE(backend->Playing().empty());
}

TEST_F(AudioSourceTest, PlayWithoutAClipOrOneShotOfNullIsLoggedAndSkipped) {
    source->Play();
    // A null clip is skipped without starting a record, so callers may pass on a clip that failed
    // to load.
    source->PlayOneShot(nullptr);
    EXPECT_TRUE(backend->records().empty());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Log::Contains("has no clip to play"));
}

// InstallAudio is not called here; using a source is enough to bring an AudioSystem into being.
TEST(AudioInstall, SourceWithoutInstalledAudioUsesTheNullBackend) {
    Engine engine;
    auto* s = GameObject::Create("Lonely")->AddComponent<AudioSource>();
    s->PlayOneShot(ToneClip("x", 0.5f));
    ASSERT_NE(AudioSystem::Current(), nullptr);
    ASSERT_NE(AudioSystem::Current()->nullBackend(), nullptr);
    EXPECT_EQ(AudioSystem::Current()->nullBackend()->CountStarted("x"), 1);
}

TEST(AudioInstall, NoDeviceFallsBackToTheNullBackendWithALogLine) {
    Log::ClearCapture();
    // SDL reads this variable when it opens audio, so it is set before InstallAudio; a driver name
    // it does not know makes the opening fail.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    {
        Engine engine;
        EngineConfig cfg;  // not headless: a real device is asked for
        InstallAudio(engine, cfg);
        ASSERT_NE(AudioSystem::Current(), nullptr);
        // The device may still be opening when InstallAudio returns, so which backend is in use is
        // settled only after this wait.
        AudioSystem::Current()->WaitForDevice();
        EXPECT_FALSE(AudioSystem::Current()->deviceOpening());
        EXPECT_NE(AudioSystem::Current()->nullBackend(), nullptr);
        EXPECT_TRUE(Log::Contains("Audio: no audio device"));
        auto* s = GameObject::Create("Music")->AddComponent<AudioSource>();
        s->clip = AudioClip::Named("buttonTap");
        s->Play();
        // Playing works the same after the fallback, so game code needs no check for a missing
        // device.
        EXPECT_TRUE(s->isPlaying());
    }
    // The inner scope has destroyed the engine by now, and the variable is removed so that later
    // tests are not affected.
    unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioInstall, MixerBackendPlaysAndStopsOnTheSilentDevice) {
    // SDL's dummy driver accepts sound and discards it, so the real mixer path runs on machines
    // without audio hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        Engine engine;
        EngineConfig cfg;
        InstallAudio(engine, cfg);
        ASSERT_NE(AudioSystem::Current(), nullptr);
        AudioSystem::Current()->WaitForDevice();
        // Without this check a fallback to the null backend would let the rest pass without
        // touching the mixer.
        ASSERT_STREQ(AudioSystem::Current()->backend().name(), "sdl_mixer");
        auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
        music->clip = AudioClip::Named("levelMusic");
        music->loop = true;
        music->Play();
        auto* sfx = GameObject::Create("SFX")->AddComponent<AudioSource>();
        // More overlapping one-shots than the mixer starts with channels for.
        for (int i = 0; i < 40; ++i) sfx->PlayOneShot(AudioClip::Named("bullseye"));
        // All 40 sounds belong to one source, so the Stop further down has to end them together
        // and leave the music alone.
        EXPECT_TRUE(sfx->isPlaying());
        EXPECT_TRUE(music->isPlaying());
        engine.NotifyFocus(false);
        // A frame without focus gives the source a chance to mistake a paused device for a
        // finished sound.
        engine.Frame(kDt);
        EXPECT_TRUE(music->isPlaying());
        engine.NotifyFocus(true);
        sfx->Stop();
        EXPECT_FALSE(sfx->isPlaying());
        EXPECT_TRUE(music->isPlaying());
        music->Stop();
        EXPECT_FALSE(music->isPlaying());
    }
    unsetenv("SDL_AUDIODRIVER");
}

// The device plays in real time: wait on the wall clock for what the sound does, with a generous
// limit so a busy machine only makes the test slower.
bool WaitFor(Engine& engine, const std::function<bool()>& done, Uint32 limitMs = 8000) {
    Uint32 start = SDL_GetTicks();
    while (!done()) {
        // Unsigned subtraction stays right even if the tick counter wraps between the two
        // readings.
        if (SDL_GetTicks() - start > limitMs) return false;
        SDL_Delay(10);
        // Steps the engine by about as long as the delay, so engine time keeps near real time and
        // the sources are updated while waiting.
        engine.Frame(0.01f);
    }
    return true;
}

TEST(AudioInstall, MixerBackendEndsOneShotsAndFollowsLoopSwitchedWhilePlaying) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        Engine engine;
        InstallAudio(engine, EngineConfig{});
        AudioSystem::Current()->WaitForDevice();
        ASSERT_STREQ(AudioSystem::Current()->backend().name(), "sdl_mixer");
        auto* sfx = GameObject::Create("SFX")->AddComponent<AudioSource>();
        auto* alert = GameObject::Create("Alert")->AddComponent<AudioSource>();
        alert->clip = AudioClip::Named("timeWarning");  // 1 s
        alert->Play();
        alert->loop = true;  // the alert is switched to loop after it starts
        sfx->PlayOneShot(AudioClip::Named("buttonTap"));
        EXPECT_TRUE(WaitFor(engine, [&] { return !sfx->isPlaying(); }));
        // Used as a plain delay: the condition is simply that 2.5 s have passed, more than two
        // passes of the 1 s clip, so the alert can still be playing only if the late switch to
        // loop took effect.
        Uint32 start = SDL_GetTicks();
        WaitFor(engine, [&] { return SDL_GetTicks() - start > 2500; });
        EXPECT_TRUE(alert->isPlaying());
        alert->loop = false;  // ends at the end of the pass in progress
        EXPECT_TRUE(WaitFor(engine, [&] { return !alert->isPlaying(); }));
    }
    unsetenv("SDL_AUDIODRIVER");
}

// --- clips named in template files

class AudioTemplateTest : public ::testing::Test {
protected:
    // Points the resources at a fresh folder and clears cache and log before audio is installed,
    // headless, so the tests read the null backend's records.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("qf_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Audio");
        oldRoot = Resources::Root();
        Resources::SetRoot(dir.string());
        Resources::ClearCache();
        Log::ClearCapture();
        EngineConfig cfg;
        cfg.headless = true;
        InstallAudio(engine, cfg);
    }
    void TearDown() override {
        Resources::SetRoot(oldRoot);
        Resources::ClearCache();
        std::filesystem::remove_all(dir);
    }
    // Binary mode, because a text stream may translate newline bytes on some platforms and damage
    // a WAV.
    void Write(const std::string& rel, const std::string& bytes) {
        std::ofstream(dir / rel, std::ios::binary) << bytes;
    }
    // A 16-bit stereo WAV of `frames` frames at 8000 Hz.
    static std::string Wav(int frames) {
        // WAV numbers are little-endian, lowest byte first: 8000, or 0x1F40, is written as 0x40
        // 0x1F.
        auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
        auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
        std::string data;
        for (int i = 0; i < frames; ++i) {
            int16_t s = int16_t(8000 * std::sin(0.2 * i));
            // The same sample goes to the left and right channels, so a frame takes 4 bytes and
            // folding to mono leaves the wave as it was.
            data += u16(uint16_t(s)) + u16(uint16_t(s));
        }
        // The RIFF size leaves out its own first 8 bytes, hence 36 plus the data: 4000 frames make
        // 16000 bytes of data and a size of 16036. The fields after "fmt " are format 1 (PCM), 2
        // channels, the rate, bytes a second, 4 bytes a frame and 16 bits a sample.
        return "RIFF" + u32(uint32_t(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(2) + u32(8000) +
               u32(8000 * 4) + u16(4) + u16(16) + "data" + u32(uint32_t(data.size())) + data;
    }

    Engine engine;
    std::filesystem::path dir;
    std::string oldRoot;
};

TEST_F(AudioTemplateTest, SourcesFromAFilePlayTheirNamedOrWavClipOnAwake) {
    Write("Audio/beep.wav", Wav(4000));
    // A clip is given either by a built-in sound's name or by a file path without its ending. The
    // last child names neither, to show that one bad clip does not stop the rest of the template
    // from loading.
    Write("Players.json", R"({
      "name": "Players",
      "components": [ { "type": "AudioSource", "clip": "levelMusic", "loop": true, "volume": 0.5 } ],
      "children": [
        { "name": "Beep", "components": [ { "type": "AudioSource", "clip": "Audio/beep" } ] },
        { "name": "Quiet", "components": [ { "type": "AudioSource", "clip": "buttonTap", "playOnAwake": false } ] },
        { "name": "Broken", "components": [ { "type": "AudioSource", "clip": "noSuchSound" } ] }
      ] })");
    GameObject* root = Instantiate("Players");
    ASSERT_NE(root, nullptr);
    auto* backend = AudioSystem::Current()->nullBackend();

    auto* music = root->GetComponent<AudioSource>();
    ASSERT_NE(music->clip, nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    // Exactly one start: loading the template must not trigger the sound a second time.
    EXPECT_EQ(backend->CountStarted("levelMusic"), 1);

    auto* beep = root->transform().Find("Beep")->gameObject().GetComponent<AudioSource>();
    ASSERT_NE(beep->clip, nullptr);
    EXPECT_EQ(beep->clip->sampleRate(), 8000);
    // One sample for each frame, not the 8000 values stored in the file.
    EXPECT_EQ(beep->clip->sampleCount(), 4000u);  // stereo folded to mono
    EXPECT_TRUE(beep->isPlaying());
    // The same object, not an equal one: loading the path again returns the clip that the template
    // already loaded.
    EXPECT_EQ(AudioClip::Load("Audio/beep").get(), beep->clip.get());  // one clip per file

    // The other sources start on creation by default; this one opted out in the file.
    EXPECT_EQ(backend->CountStarted("buttonTap"), 0);
    EXPECT_EQ(root->transform().Find("Broken")->gameObject().GetComponent<AudioSource>()->clip, nullptr);
    EXPECT_TRUE(Log::Contains("noSuchSound"));
}

TEST_F(AudioTemplateTest, DamagedWavIsLoggedAndGivesNoClip) {
    Write("Audio/bad.wav", "RIFF\x10\0\0\0WAVEjunkjunk");
    EXPECT_EQ(AudioClip::Load("Audio/bad"), nullptr);
    EXPECT_TRUE(Log::Contains("Audio/bad.wav is not a readable WAV file"));
    EXPECT_EQ(AudioClip::Load(""), nullptr);
}

}  // namespace

// A game's own clips take the names scene files use; what the game does not make still comes
// from the synthesiser, and Named() keeps meaning the synthesiser's clip.
TEST(AudioClipProvider, LoadAsksTheProviderFirstAndFallsThroughOnNull) {
    auto own = ToneClip("buttonTap", 0.1f);
    std::vector<std::string> asked;
    // The provider is set for the whole class and captures this test's locals by reference, so it
    // must be taken away again before they go out of scope.
    AudioClip::SetProvider([&](const std::string& name) -> std::shared_ptr<AudioClip> {
        asked.push_back(name);
        return name == "buttonTap" ? own : nullptr;
    });
    EXPECT_EQ(AudioClip::Load("buttonTap").get(), own.get());
    auto synth = AudioClip::Load("shootArrow");
    ASSERT_NE(synth, nullptr);
    // Null from the provider hands the request on, and Load returns the very object Named gives.
    EXPECT_EQ(synth.get(), AudioClip::Named("shootArrow").get());
    EXPECT_NE(AudioClip::Named("buttonTap").get(), own.get());
    EXPECT_EQ(AudioClip::Load(""), nullptr);  // no name, nothing asked
    // Only Load with a real name asks: neither the Named calls nor the empty name appear in the
    // list.
    EXPECT_EQ(asked, (std::vector<std::string>{"buttonTap", "shootArrow"}));

    // An empty function removes the provider, after which the same name leads back to the built-in
    // clip.
    AudioClip::SetProvider({});
    EXPECT_EQ(AudioClip::Load("buttonTap").get(), AudioClip::Named("buttonTap").get());
}
