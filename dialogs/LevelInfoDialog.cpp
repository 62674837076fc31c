/*
 * Fills the level card's texts from the current level's records and file, and runs the card's two
 * exits. Start loads the data once; Play and Close share closing_, so only the first press of
 * either starts the closing routine, which ends by destroying the object.
 */
#include "dialogs/LevelInfoDialog.h"

#include "audio/SoundManager.h"
#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "dialogs/LevelInfoCard.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "progression/MapManager.h"
#include "progression/Records.h"

using namespace engine;

void LevelInfoDialog::fields(Fields& f) {
    f("levelnumber", levelnumber);
    f("target", target);
    f("ArrowLimitLabel", ArrowLimitLabel);
    f("ArrowLimitvalue", ArrowLimitvalue);
    f("txtRecord", txtRecord);
}

void LevelInfoDialog::Start() { LoadDataFromLocalForLevelInfo(MapManager::currentlevel); }

void LevelInfoDialog::LoadDataFromLocalForLevelInfo(int currentLevel) {
    if (levelnumber) levelnumber->text = std::to_string(currentLevel);
    if (txtRecord) {
        // Without a DialogLoader the card falls back to time mode, the same choice
        // ProcessGameDataFromString makes, so record and limit agree.
        const LIMIT mode = DialogLoader::_instance ? DialogLoader::_instance->mode : LIMIT::time;
        txtRecord->text = "Best: " + Records::Describe(Records::Read(currentLevel, mode));
    }
    std::string path = "Level/" + std::to_string(currentLevel);
    // Set before the read so that both error logs name the file: level 7 gives "Level file
    // Level/7.txt".
    levelFile_ = "Level file " + path + ".txt";
    auto text = Resources::LoadText(path);
    if (!text) {
        Log::Error(levelFile_ + " is missing: the level card shows no limit");
        return;
    }
    ProcessGameDataFromString(*text);
}

void LevelInfoDialog::ProcessGameDataFromString(const std::string& mapText) {
    bool arcade = DialogLoader::_instance && DialogLoader::_instance->mode == LIMIT::arcade;
    LevelInfoCard card = ReadLevelInfoCard(mapText, arcade);
    if (!card.valid) {
        Log::Error(levelFile_ + ", line " + std::to_string(card.errorLine) + ": " + card.error +
                   ": the level card shows no limit");
        return;
    }
    // ReadLevelInfoCard fills either arrows (arcade) or seconds (time), never both, so the two
    // writes to ArrowLimitvalue don't compete.
    if (ArrowLimitLabel && card.limitLabel) ArrowLimitLabel->text = *card.limitLabel;
    if (ArrowLimitvalue && card.arrows) ArrowLimitvalue->text = *card.arrows;
    if (ArrowLimitvalue && card.seconds) ArrowLimitvalue->text = DialogLoader::timeString(*card.seconds);
    if (target && card.target) target->text = *card.target;
}

void LevelInfoDialog::Play() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    // The tap sound comes before this check, so a press during the closing wait still sounds but
    // opens nothing twice.
    if (closing_) return;
    if (MapManager::_instance) MapManager::_instance->isPatternFromInfo = true;
    if (DialogLoader::_instance) DialogLoader::_instance->Dialod_BowPattern();
    closing_ = true;
    StartRoutine(closeWait());
}

void LevelInfoDialog::Close() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
    if (closing_) return;
    closing_ = true;
    StartRoutine(closeWait());
}

Routine LevelInfoDialog::closeWait() {
    Log::Info("OK_3");
    DialogLook::Close(&gameObject(), 0.3f);
    // Waits as long as the closing look was given, 0.3 seconds, since destroying the object sooner
    // would cut it off.
    co_await Wait(0.3f);
    Destroy(&gameObject());
}
