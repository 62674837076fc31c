#pragma once
// The dialog manager: one instance for the whole run, surviving every scene change. It opens every
// dialog from its template under the right object of the current scene, holds the scene to load
// next and the limit kind in force, and runs the level's pre-play sequence and countdown. It is
// also the game's RemoteFeeds: the feeds and the network flag run on it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "gameplay/GameTypes.h"
#include "online/RemoteFeeds.h"
#include "progression/GameClock.h"
#include "progression/SceneList.h"

namespace engine {
class GameObject;
}

class DialogLoader : public RemoteFeeds {
public:
    static DialogLoader* _instance;
    // The mode a fresh manager starts in: time, unless the command line asked for arcade.
    static LIMIT startMode;

    std::string SceneName;    // the scene the loading dialog loads next
    LIMIT mode = LIMIT::time; // the limit kind in force

    // The remote feeds, their network flag and the outward links' addresses are the
    // RemoteFeeds fields and calls this manager carries (online/RemoteFeeds.h).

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
    void Dialog_UpdateApp() override;  // the update notice
    void Dialod_OurApp();     // the maker's other apps
    // One entry of the apps list for arrlstOurApps[number], under parent.
    void Panel_OurApps(engine::GameObject* parent, int number);

    // The update notification (nothing in the game schedules it) and its action callback.
    void OneTimeWithActions();
    void OnAction(const std::string& identifier);

    // The link routines: each plays the tap, waits a moment, then acts. Callers run them as
    // routines of their own component, so a link left behind with its screen does nothing.
    engine::Routine Share();     // the share sheet with the share text and the store page (phones only)
    engine::Routine rate();      // the store page
    engine::Routine Feedback();  // the feedback mail
    engine::Routine Privacy();   // the privacy policy screen
    void generateMail();
    void Dialog_PrivacyPolicy();

    // The banner with the level number, the wait for the camera flight, the first arrow.
    engine::Routine Dialod_Preplay(int lvlNum);
    // Time mode: true starts (or restarts) the countdown, false stops it. Arcade: nothing. No
    // start while the level is won or lost (LevelEnded), nor with no time left.
    void startTimer(bool start);
    // The floating badge of a centre hit.
    engine::Routine loadBonus_100Score();
    // Seconds as "mm:ss" ("100:00" from 6000 on).
    static std::string timeString(int value);

    // The clock and the unit of every stored time (progression/GameClock.h), by their names here.
    using DateTime = GameClock::DateTime;
    static DateTime Now() { return GameClock::Now(); }
    static void SetClock(std::function<DateTime()> clock) { GameClock::SetClock(std::move(clock)); }
    static int32_t DateTimeToUnixTimestamp(DateTime dateTime) { return GameClock::DateTimeToUnixTimestamp(dateTime); }
    static DateTime UnixTimeStampToDateTime(int32_t unixTimeStamp) { return GameClock::UnixTimeStampToDateTime(unixTimeStamp); }
    static int32_t NowUnix() { return GameClock::NowUnix(); }

    // For dialogs that other folders own: the level's HUD is up (a dialog over it pauses the
    // countdown), and a dialog over the level has closed (the bow may aim again; nothing happens
    // outside a level).
    static bool LevelHudShown();
    static void LevelDialogClosed();

    // Scene routing (progression/SceneList.h), by its names here.
    static bool InLevelScene() { return SceneList::InLevelScene(); }
    static bool SceneInBuild(const std::string& name) { return SceneList::SceneInBuild(name); }
    static std::string PlayableScene(const std::string& wanted) { return SceneList::PlayableScene(wanted); }
    static void LoadSceneOrFallback(const std::string& name) { SceneList::LoadSceneOrFallback(name); }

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
