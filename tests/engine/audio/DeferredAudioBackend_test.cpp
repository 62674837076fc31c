// The device that opens on its own thread: the frame goes on while it opens, what was asked for
// before it opened and is still sounding starts on it, what ended does not, ids stay valid, the
// device is only ever called from the game's thread, and no device means silent play.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/DeferredAudioBackend.h"
#include "engine/audio/Install.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;

std::shared_ptr<AudioClip> ToneClip(const std::string& name, float seconds) {
    int rate = 1000;
    std::vector<float> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(0.3f * float(i));
    return std::make_shared<AudioClip>(name, std::move(s), rate);
}

// A recording device that notes every call made from a thread other than the one that made the
// test (the game's thread).
class FakeDevice : public NullAudioBackend {
public:
    explicit FakeDevice(std::thread::id game) : game_(game) {}
    const char* name() const override { return "fake_device"; }
    uint64_t Start(const AudioClip& clip, float volume, bool loop, const std::string& sourceName) override {
        Check();
        return NullAudioBackend::Start(clip, volume, loop, sourceName);
    }
    void Stop(uint64_t v) override { Check(), NullAudioBackend::Stop(v); }
    bool IsPlaying(uint64_t v) const override { return Check(), NullAudioBackend::IsPlaying(v); }
    void SetVolume(uint64_t v, float volume) override { Check(), NullAudioBackend::SetVolume(v, volume); }
    void SetLoop(uint64_t v, bool loop) override { Check(), NullAudioBackend::SetLoop(v, loop); }
    void Pause(uint64_t v) override { Check(), NullAudioBackend::Pause(v); }
    void Resume(uint64_t v) override { Check(), NullAudioBackend::Resume(v); }
    void PauseAll() override { Check(), NullAudioBackend::PauseAll(); }
    void ResumeAll() override { Check(), NullAudioBackend::ResumeAll(); }
    void Update(float dt) override { Check(), NullAudioBackend::Update(dt); }
    mutable int offThread = 0;

private:
    void Check() const {
        if (std::this_thread::get_id() != game_) ++offThread;
    }
    std::thread::id game_;
};

// The opener waits for the test to let it finish (or gives up after a long while, which the test
// reports as the game having waited for the device).
struct Gate {
    ~Gate() { Release(); }
    void Release() {
        if (!released) open.set_value();
        released = true;
    }
    bool released = false;
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::atomic<bool> gaveUp{false};
    std::atomic<bool> ranOnGameThread{false};
    FakeDevice* device = nullptr;

    DeferredAudioBackend::Opener Opener(bool succeed) {
        std::thread::id game = std::this_thread::get_id();
        return [this, succeed, game]() -> std::unique_ptr<AudioBackend> {
            if (std::this_thread::get_id() == game) ranOnGameThread = true;
            if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready) gaveUp = true;
            if (!succeed) return nullptr;
            auto d = std::make_unique<FakeDevice>(game);
            device = d.get();
            return d;
        };
    }
};

class DeferredAudioTest : public ::testing::Test {
protected:
    void Install(bool succeed) {
        auto b = std::make_unique<DeferredAudioBackend>(gate.Opener(succeed));
        deferred = b.get();
        system = engine.AddSystem(std::make_unique<AudioSystem>(std::move(b)));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    // Lets the device finish opening and runs the frame in which it takes over.
    void OpenDevice() {
        gate.Release();
        system->WaitForDevice();
        Frames(1);
    }

    Gate gate;  // outlives the engine, whose audio system joins the opening thread
    Engine engine;
    DeferredAudioBackend* deferred = nullptr;
    AudioSystem* system = nullptr;
};

TEST_F(DeferredAudioTest, FramesGoOnWhileTheDeviceOpensAndSoundsAreRecordedMeanwhile) {
    Install(true);
    auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
    music->clip = ToneClip("theme", 2.0f);
    music->loop = true;
    music->Play();
    Frames(30);  // the opener is still held: these frames would never end if they waited for it
    EXPECT_TRUE(system->deviceOpening());
    EXPECT_STREQ(system->backend().name(), "null");
    ASSERT_NE(system->nullBackend(), nullptr);
    EXPECT_EQ(system->nullBackend()->CountStarted("theme"), 1);
    EXPECT_TRUE(music->isPlaying());
    OpenDevice();
    EXPECT_FALSE(gate.gaveUp);
    EXPECT_FALSE(gate.ranOnGameThread);
    EXPECT_FALSE(system->deviceOpening());
}

TEST_F(DeferredAudioTest, WhatStillSoundsStartsOnTheDeviceAndWhatEndedDoesNot) {
    Install(true);
    auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
    music->clip = ToneClip("theme", 2.0f);
    music->loop = true;
    music->SetVolume(0.4f);
    music->Play();
    auto* sfx = GameObject::Create("SFX")->AddComponent<AudioSource>();
    sfx->PlayOneShot(ToneClip("tap", 0.05f));       // over long before the device opens
    sfx->PlayOneShot(ToneClip("chime", 5.0f), 0.5f);  // still sounding then
    auto* held = GameObject::Create("Held")->AddComponent<AudioSource>();
    held->clip = ToneClip("drone", 5.0f);
    held->Play();
    held->Pause();
    Frames(12);  // 0.2 s
    OpenDevice();
    ASSERT_NE(gate.device, nullptr);
    FakeDevice& d = *gate.device;
    EXPECT_STREQ(system->backend().name(), "fake_device");
    EXPECT_EQ(system->nullBackend(), nullptr);
    EXPECT_EQ(d.CountStarted("theme"), 1);
    EXPECT_EQ(d.CountStarted("chime"), 1);
    EXPECT_EQ(d.CountStarted("drone"), 1);
    EXPECT_EQ(d.CountStarted("tap"), 0);
    for (const AudioPlayRecord& r : d.records()) {
        if (r.clip == "theme") {
            EXPECT_TRUE(r.loop);
            EXPECT_FLOAT_EQ(r.volume, 0.4f);
            EXPECT_EQ(r.source, "Music");
        }
        if (r.clip == "chime") { EXPECT_FLOAT_EQ(r.volume, 0.5f); }
        if (r.clip == "drone") {
            EXPECT_TRUE(r.paused);
        } else {
            EXPECT_DOUBLE_EQ(r.start, 0.0);  // from their beginning, once the device is there
        }
    }
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(sfx->isPlaying());
    EXPECT_TRUE(held->isPaused());
    EXPECT_EQ(d.offThread, 0);
}

TEST_F(DeferredAudioTest, SourcesKeepControlOfTheirSoundsAcrossTheTakeover) {
    Install(true);
    auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
    music->clip = ToneClip("theme", 1.0f);
    music->Play();
    music->loop = true;  // switched on after the start, before the device opened
    Frames(2);
    OpenDevice();
    FakeDevice& d = *gate.device;
    ASSERT_EQ(d.Playing().size(), 1u);
    EXPECT_TRUE(d.Playing()[0].loop);
    music->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(d.Playing()[0].volume, 0.25f);
    music->Pause();
    EXPECT_TRUE(d.Playing()[0].paused);
    music->UnPause();
    engine.NotifyFocus(false);
    EXPECT_TRUE(d.devicePaused());
    engine.NotifyFocus(true);
    EXPECT_FALSE(d.devicePaused());
    music->Stop();
    EXPECT_TRUE(d.Playing().empty());
    EXPECT_FALSE(music->isPlaying());
    // New sounds go straight to the device and end on its clock.
    music->PlayOneShot(ToneClip("tap", 0.1f));
    EXPECT_EQ(d.CountStarted("tap"), 1);
    EXPECT_TRUE(music->isPlaying());
    Frames(12);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(d.offThread, 0);
}

TEST_F(DeferredAudioTest, FocusLostWhileOpeningKeepsTheDevicePausedWhenItArrives) {
    Install(true);
    auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
    music->clip = ToneClip("theme", 2.0f);
    music->loop = true;
    music->Play();
    engine.NotifyFocus(false);
    OpenDevice();
    EXPECT_TRUE(gate.device->devicePaused());
    EXPECT_EQ(gate.device->CountStarted("theme"), 1);
    engine.NotifyFocus(true);
    EXPECT_FALSE(gate.device->devicePaused());
}

TEST_F(DeferredAudioTest, NoDeviceKeepsSilentPlayOnTheNullBackend) {
    Install(false);
    auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
    music->clip = ToneClip("theme", 2.0f);
    music->loop = true;
    music->Play();
    OpenDevice();
    EXPECT_FALSE(system->deviceOpening());
    EXPECT_STREQ(system->backend().name(), "null");
    ASSERT_NE(system->nullBackend(), nullptr);
    EXPECT_TRUE(music->isPlaying());
    auto* sfx = GameObject::Create("SFX")->AddComponent<AudioSource>();
    sfx->PlayOneShot(ToneClip("tap", 0.05f));
    EXPECT_EQ(system->nullBackend()->CountStarted("tap"), 1);
    Frames(6);
    EXPECT_FALSE(sfx->isPlaying());
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(DeferredAudioTest, ClipsFreedBeforeTheDeviceOpensStillPlayOnIt) {
    Install(true);
    auto* sfx = GameObject::Create("SFX")->AddComponent<AudioSource>();
    sfx->PlayOneShot(ToneClip("chime", 5.0f));  // the only owner is this statement
    {
        AudioClip onStack("stackTone", std::vector<float>(3000, 0.25f), 1000);
        system->backend().Start(onStack, 1.0f, false, "Tool");
    }
    OpenDevice();
    EXPECT_EQ(gate.device->CountStarted("chime"), 1);
    EXPECT_EQ(gate.device->CountStarted("stackTone"), 1);
}

TEST(DeferredAudioShutdown, AnEngineClosedWhileTheDeviceOpensWaitsForItAndDoesNotCrash) {
    Gate gate;
    std::thread release;
    {
        Engine engine;
        engine.AddSystem(std::make_unique<AudioSystem>(std::make_unique<DeferredAudioBackend>(gate.Opener(true))));
        auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
        music->clip = ToneClip("theme", 2.0f);
        music->Play();
        engine.Frame(kDt);
        release = std::thread([&gate] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            gate.Release();
        });
        // Leaving the scope removes the system, which joins the opening thread; the device it
        // made is closed unused.
    }
    release.join();
    EXPECT_FALSE(gate.gaveUp);
    EXPECT_NE(gate.device, nullptr);
}

// Through InstallAudio with SDL's silent driver: music started before the device opened plays
// on it once it is there.
TEST(DeferredAudioInstall, MusicStartedBeforeTheMixerOpenedPlaysOnIt) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::ClearCapture();
    {
        Engine engine;
        InstallAudio(engine, EngineConfig{});
        auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
        music->clip = AudioClip::Named("levelMusic");
        music->loop = true;
        music->Play();
        EXPECT_TRUE(music->isPlaying());
        AudioSystem::Current()->WaitForDevice();
        engine.Frame(kDt);
        EXPECT_STREQ(AudioSystem::Current()->backend().name(), "sdl_mixer");
        EXPECT_TRUE(Log::Contains("Audio: device open"));
        EXPECT_TRUE(music->isPlaying());
        music->Stop();
        EXPECT_FALSE(music->isPlaying());
    }
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
