/*
 * Takes one attempt at a level from its file to the point where play can begin, then runs the play
 * clock and answers the back key. Start zeroes the counters and loads the file; the parsed values
 * go into the members, and a routine then waits for the HUD, shows the numbers, starts the
 * pre-play dialog and draws the wind, which reaches the bow as an offset. A missing or invalid
 * file leads to a message and a return to the map instead. The bow's static status decides when
 * the clock runs and what the back key does.
 */
#include "gameplay/LevelManager.h"

#include <glm/gtc/quaternion.hpp>

#include "dialogs/ClosableDialog.h"
#include "dialogs/DialogLoader.h"
#include "dialogs/GameOver.h"
#include "engine/animation/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "gameplay/Bow.h"
#include "gameplay/GamePlayUIData.h"
#include "gameplay/LevelFile.h"
#include "gameplay/UIManager.h"
#include "gameplay/ShotReplay.h"
#include "gameplay/WindCues.h"
#include "gameplay/SafeRings.h"
#include "progression/PlayStyle.h"
#include "gameplay/WindParticles.h"
#include "progression/MapManager.h"
#include "progression/SceneList.h"
#include "services/AdsController.h"
#include "progression/PrefKeys.h"

using namespace engine;

// Set in Start and cleared in OnDestroy, so code that can run outside that span has to allow for
// null.
LevelManager* LevelManager::_instance = nullptr;

void LevelManager::fields(Fields& f) {
    f("levestart", levestart);
    f("speedVal_Min", speedVal_Min);
    f("speedVal_Max", speedVal_Max);
    f("alertTime", alertTime);
    f("airHandler", airHandler);
    f("particles", particles);
}

void LevelManager::Start() {
    _instance = this;
    scorePerThrough = {50, 40, 30, 20, 10};
    starcount = centerThroughCount = missThroughCount = rightThroughCount = 0;
    usedArrow = totalUsedArrowInLevel = 0;
    Score = 0;
    playSeconds = 0;
    Input::SetMultiTouchEnabled(false);
    isAnyDialog = false;
    // The scenery was placed when the scene woke: its rings take the player's colours now.
    if (PlayStyle::ColourSafeRings()) SafeRings::Apply();
    // Comes last because it starts routines, and those must find _instance set and the counters at
    // zero.
    LoadDataFromLocal(MapManager::currentlevel);
}

void LevelManager::OnDestroy() {
    // Cleared only while it still points here: a newer manager may have taken it in its own Start,
    // and a late destroy must not wipe that one out.
    if (_instance == this) _instance = nullptr;
}

void LevelManager::Update() {
    // The records' clock: it runs while an arrow can be readied, drawn or flown, and stops at the
    // hit that wins (the target reaches 0) or the loss.
    switch (Bow::_gameStatus) {
        case GameStatus::GeneratingArrow:
        case GameStatus::GenratedArrow:
        case GameStatus::BowGetUp:
        case GameStatus::AdjustArrow:
        case GameStatus::ShootArrow:
        case GameStatus::LoseArrow:
            if (!isAnyDialog && targetArrow > 0) playSeconds += engine::Time::deltaTime();
            break;
        default: break;
    }
    // The back key waits while the instant replay plays (the level stands still).
    if (Input::GetKeyDown(KeyCode::Escape) && !ShotReplay::Running()) BackButton();
}

void LevelManager::LoadDataFromLocal(int currentLevel) {
    // Stored before the file is read, so a level that fails to load still counts as the last one
    // played.
    PlayerPrefs::SetInt(PrefKeys::lastplayedlevel, currentLevel);
    // In this status neither the clock in Update nor BackButton does anything, so loading time is
    // not counted as play.
    Bow::_gameStatus = GameStatus::initLevel;
    if (Bow::_instance && Bow::_instance->mainCam)
        if (auto* anim = Bow::_instance->mainCam->GetComponent<Animation>()) anim->Play(levestart);

    // Kept in a member because ProcessGameDataFromString names the file in its error. The path has
    // no extension; ".txt" is added only in the messages.
    levelFile_ = "Level/" + std::to_string(currentLevel);
    auto text = Resources::LoadText(levelFile_);
    // When the first read of the level file fails it is read once more before the level gives up.
    if (!text) text = Resources::LoadText(levelFile_);
    if (!text) {
        levelCannotStart("Level file " + levelFile_ + ".txt is missing: level " + std::to_string(currentLevel) +
                         " cannot start");
        return;
    }
    ProcessGameDataFromString(*text);
}

void LevelManager::ProcessGameDataFromString(const std::string& mapText) {
    Score = 0;
    starcount = 0;
    // Without a dialog manager the arrow count is used: "totalarrow 10/60" gives a limit of 10,
    // and 60 only in time mode.
    bool useTime = DialogLoader::_instance && DialogLoader::_instance->mode == LIMIT::time;
    LevelFileData d = LevelFile::Parse(mapText, useTime);
    // Values up to the first bad line are kept, as the file was read in order.
    if (d.limit) Limit = init_AvailableArrow = *d.limit;
    // Each value goes to a working copy that play may change and an init_ copy that keeps the
    // starting number. A key the file leaves out keeps what the member already held.
    if (d.targetArrow) targetArrow = init_targetArrow = *d.targetArrow;
    if (d.mouseSpeed) mouseSpped = *d.mouseSpeed;
    if (d.autoSpeed) autoSpeed = *d.autoSpeed;
    for (size_t i = 0; i < gem.size(); ++i)
        if (d.gem[i]) gem[i] = *d.gem[i];
    for (size_t i = 0; i < lookingEndPoint.size(); ++i)
        if (d.lookingEndPoint[i]) lookingEndPoint[i] = *d.lookingEndPoint[i];
    if (!d.valid) {
        // Returning here skips the set-up routine, so an invalid level gets no pre-play dialog and
        // no wind.
        levelCannotStart("Level file " + levelFile_ + ".txt, line " + std::to_string(d.errorLine) + ": " + d.error);
        return;
    }
    StartRoutine(setAirSideAndLevelData());
}

// Runs as a routine because the HUD may not exist yet; it resumes a frame at a time until it does.
// The file's values must be in the members before it starts, as it shows them.
Routine LevelManager::setAirSideAndLevelData() {
    while (!GamePlayUIData::_instance) co_await NextFrame();
    if (UIManager::_instance) {
        UIManager::_instance->setAvailableArrow(Limit);
        UIManager::_instance->setTargetArrow(targetArrow);
    }
    // Started but not awaited: the wind below is set up without waiting for the dialog to end.
    if (DialogLoader::_instance) StartRoutine(DialogLoader::_instance->Dialod_Preplay(MapManager::currentlevel));

    finalAirSpeed = Random::Range(speedVal_Min, speedVal_Max);
    GamePlayUIData* hud = GamePlayUIData::_instance;
    // At 50 or less the level counts as calm: the indicator and board are hidden, the flags get -1
    // in place of a direction, and the bow's airmode and curves are left alone.
    if (finalAirSpeed <= 50.0f) {
        if (airHandler) airHandler->SetActive(false);
        if (hud && hud->windBoard) hud->windBoard->SetActive(false);
        WindFlag::BlowAll(finalAirSpeed, -1);
        co_return;
    }
    if (airHandler) airHandler->SetActive(true);
    if (hud && hud->windBoard) hud->windBoard->SetActive(true);

    // A pattern counts only when its stored value is exactly 1; the three flags together decide
    // the drift step used for the curves.
    float step = WindTable::DriftStep(PlayerPrefs::GetInt(PrefKeys::selectedpattern(1)) == 1,
                                      PlayerPrefs::GetInt(PrefKeys::selectedpattern(2)) == 1,
                                      PlayerPrefs::GetInt(PrefKeys::selectedpattern(3)) == 1);
    if (Bow::_instance) Bow::_instance->airmode = static_cast<AirMode>(Random::Range(0, 7));
    if (hud && hud->txtwindInfo) hud->txtwindInfo->text = WindTable::BoardText(finalAirSpeed);

    RestartWindParticles(particles, finalAirSpeed);

    // Read back from the bow so that particles, flags, indicator and curves share one direction;
    // without a bow it is 0.
    int mode = Bow::_instance ? int(Bow::_instance->airmode) : 0;
    windDirection(mode);
    WindFlag::BlowAll(finalAirSpeed, mode);
    float z = 0, w = 1;
    if (!WindTable::IndicatorTurn(mode, z, w)) co_return;
    // glm takes w first. With x and y at 0 this is a turn about the z axis alone; a quarter turn
    // would be w = z = 0.707.
    if (airHandler) airHandler->transform().SetLocalRotation(glm::quat(w, 0, 0, z));
    if (!WindTable::Build(mode, step, X_val_, Y_val_)) co_return;
    arrowMovementSpeedAsPerWind(X_val_, Y_val_);
}

void LevelManager::windDirection(int val) {
    GamePlayUIData* hud = GamePlayUIData::_instance;
    if (!hud) return;
    // Leaves on just the entry whose index equals val; a val outside the list switches them all
    // off.
    for (size_t i = 0; i < hud->wind_particles.size(); ++i)
        if (hud->wind_particles[i]) hud->wind_particles[i]->SetActive(int(i) == val);
}

void LevelManager::arrowMovementSpeedAsPerWind(const WindTable::Curve& X_val, const WindTable::Curve& Y_val) {
    int band = WindTable::Band(finalAirSpeed);
    // A negative band means the speed has no entry in the curves, so the bow keeps its offsets;
    // this also guards the index below.
    if (band < 0 || !Bow::_instance) return;
    Bow::_instance->curveVal = glm::vec2(X_val[size_t(band)], Y_val[size_t(band)]);
    // Band 0 holds the offset without drift: what the reticle's shot is made of.
    Bow::_instance->neutralCurve = glm::vec2(X_val[0], Y_val[0]);
}

void LevelManager::BackButton() {
    Log::Info(std::string("Status : ") + ToString(Bow::_gameStatus));
    GameStatus s = Bow::_gameStatus;
    if (s == GameStatus::GenratedArrow) {
        if (GameObject* setting = GameObject::Find("Setting")) {
            for (auto& c : setting->components())
                if (auto* closable = dynamic_cast<ClosableDialog*>(c.get())) closable->CloseDialog();
            // One press only closes the settings; the exit dialog needs another.
            return;
        }
        if (GameObject::Find("LevelExit")) return;
    } else if (s == GameStatus::gameOver || s == GameStatus::gameWin || s == GameStatus::gameFailed) {
        // Waiting for a video to continue: the back key only gives up the wait.
        if (GameOver* over = GameObject::FindObjectOfType<GameOver>(); over && over->loading && over->loading->activeSelf()) {
            over->loading->SetActive(false);
            if (AdsController::_instance) AdsController::_instance->isRewardForGameover = false;
            return;
        }
        if (GameObject::Find("LevelExit")) return;
        if (GameObject* bow = GameObject::Find("BOW")) bow->transform().SetPosition(glm::vec3(0));
    } else {
        return;
    }
    // Reached only when the exit dialog may open. The timer is stopped first so that no time is
    // lost behind it.
    if (!DialogLoader::_instance) return;
    DialogLoader::_instance->startTimer(false);
    DialogLoader::_instance->Dialod_LevelExit();
}

void LevelManager::levelCannotStart(const std::string& why) {
    Log::Error(why);
    // A short message on the HUD canvas, then back to the map (or home while there is no map).
    if (GameObject* canvas = GameObject::Find("Canvas")) {
        if (GameObject* msg = Instantiate("Gameplay/LevelMessage", &canvas->transform())) {
            if (auto* t = msg->GetComponentInChildren<Text>()) t->text = "This level could not be loaded";
        }
    }
    StartRoutine(returnAfterMessage());
}

Routine LevelManager::returnAfterMessage() {
    co_await Wait(2.5f);
    // Tried in order: the first scene that is in the build is loaded.
    for (const char* scene : {"Map", "Home"}) {
        if (!SceneList::SceneInBuild(scene)) continue;
        SceneManager::LoadScene(scene);
        co_return;
    }
    // Another level would be a guess; without a screen to return to the run ends cleanly.
    Log::Error("There is no map or home scene to go back to: the game ends");
    if (Engine* engine = Engine::Current()) engine->Quit();
}
