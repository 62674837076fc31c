#pragma once
// The dialog manager: one instance for the whole run, surviving every scene change. It opens every
// dialog from its template under the right object of the current scene, holds the scene to load
// next and the limit kind in force, and runs the level's pre-play sequence and countdown.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "gameplay/GameTypes.h"

class DialogLoader : public engine::Component {
public:
    static DialogLoader* _instance;
    // The mode a fresh manager starts in: time, unless the command line asked for arcade.
    static LIMIT startMode;

    std::string SceneName;    // the scene the loading dialog loads next
    LIMIT mode = LIMIT::time; // the limit kind in force

    // The outward links' addresses: settings of the scene set-up, these are their defaults.
    std::string appUrl_android = "https://play.google.com/store/apps/details?id=com.kestrune.quiverfall&hl=en";
    std::string privacyPolicy_URL = "https://www.kestrune.com/android/privacy/quiverfall/privacy_policy.php";
    std::string feedbackMail = "support@kestrune.com";
    // The network was reachable at the last sample (checkInternetConnection, once a second).
    bool isInternetAvailbale = false;

    void fields(engine::Fields& f) override;

    int ExecutionOrder() const override { return -100; }
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Openers (each returns at once; the opening tweens run by themselves). An opener whose
    // template or parent is missing logs one line and leaves the level as it found it.
    void Dialod_LevelInfo();
    void Dialod_BowPattern();
    void Dialog_GemNotEnugh();
    void Dialod_Shop();
    void Dialod_Setting();
    void GameModeDialog();
    void Dialod_LevelExit();
    void Dialod_networkNotReachable();
    void Dialog_adsNotLoad();
    void Dialod_coinRewardSuccess();
    void Dialod_UnderConstruction();
    void Dialod_GameWin();
    void Dialod_GameOver();
    void Dialog_Loading();

    // The link routines: each plays the tap, waits a moment, then acts. Callers run them as
    // routines of their own component, so a link left behind with its screen does nothing.
    engine::Routine Share();     // the share sheet with the share text and the store page (phones only)
    engine::Routine rate();      // the store page
    engine::Routine Feedback();  // the feedback mail
    engine::Routine Privacy();   // the privacy policy screen
    void generateMail();
    void Dialog_PrivacyPolicy();
    void checkInternetConnection();

    // The banner with the level number, the wait for the camera flight, the first arrow.
    engine::Routine Dialod_Preplay(int lvlNum);
    // Time mode: true starts (or restarts) the countdown, false stops it. Arcade: nothing.
    void startTimer(bool start);
    // The floating badge of a centre hit.
    engine::Routine loadBonus_100Score();
    // Seconds as "mm:ss" ("100:00" from 6000 on).
    static std::string timeString(int value);

    // The device clock as the game reads it (a test may put in its own), and the game's unit of
    // every stored time: whole seconds since 1970-01-01 UTC, truncated, as a signed 32-bit value.
    using DateTime = std::chrono::system_clock::time_point;
    static DateTime Now();
    static void SetClock(std::function<DateTime()> clock);  // empty: the device clock again
    static int32_t DateTimeToUnixTimestamp(DateTime dateTime);
    static DateTime UnixTimeStampToDateTime(int32_t unixTimeStamp);

    // True when the active scene is a level (none of "Home", "Map", "Practice").
    static bool InLevelScene();
    // True when the build has a scene file for the name (level numbers share the level scene).
    static bool SceneInBuild(const std::string& name);
    // `wanted` when this build has that scene; otherwise the nearest one it has on the way back
    // ("Map", then "Home", then the level being played), with one log line. Never a dead screen.
    static std::string PlayableScene(const std::string& wanted);
    // Loads PlayableScene(name) at once (at the end of this frame).
    static void LoadSceneOrFallback(const std::string& name);

private:
    void decreaseLimit();
    // The standard opening: backdrop fades to 0.9 black over 0.3 s, panel scales 0 -> 1 over 0.4 s.
    void dialogScalePos(engine::GameObject* obj);
    // The HUD variant with its own end scale and time for the panel.
    void hudScalePos(engine::GameObject* obj, float panelScale, float panelTime);
    engine::GameObject* openDialog(const char* templatePath, const char* name, engine::GameObject* parent,
                                   const glm::vec3& pos, bool levelFlag);
    static engine::GameObject* hudObject();
    static engine::GameObject* mapRoot();
    static engine::GameObject* mapCanvas();
    static engine::GameObject* canvasObject();
    bool duplicate_ = false;
};
