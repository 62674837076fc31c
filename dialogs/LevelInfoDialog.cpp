#include "dialogs/LevelInfoDialog.h"

#include <vector>

#include "audio/SoundManager.h"
#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "gameplay/LevelFile.h"
#include "progression/MapManager.h"
#include "progression/Records.h"

using namespace engine;

namespace {
// The whole number a limit text starts with ("90" reads 90); 0 when there is none.
int LeadingInt(const std::string& s) {
    try {
        return std::stoi(s);
    } catch (...) {
        return 0;
    }
}
}  // namespace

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
        const LIMIT mode = DialogLoader::_instance ? DialogLoader::_instance->mode : LIMIT::time;
        txtRecord->text = "Best: " + Records::Describe(Records::Read(currentLevel, mode));
    }
    std::string path = "Level/" + std::to_string(currentLevel);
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
    // The card promises what the level will ask: a file the level manager refuses shows no values.
    LevelFileData checked = LevelFile::Parse(mapText, !arcade);
    if (!checked.valid) {
        Log::Error(levelFile_ + ", line " + std::to_string(checked.errorLine) + ": " + checked.error +
                   ": the level card shows no limit");
        return;
    }
    for (const std::string& line : LevelFile::Lines(mapText)) {
        if (line.rfind("totalarrow", 0) == 0) {
            std::vector<std::string> parts = LevelFile::Pieces(LevelFile::ValueOf(line, "totalarrow"));
            if (arcade) {
                if (ArrowLimitLabel) ArrowLimitLabel->text = "Arrow";
                if (ArrowLimitvalue && !parts.empty()) ArrowLimitvalue->text = parts[0];
            } else {
                if (ArrowLimitLabel) ArrowLimitLabel->text = "Time";
                if (ArrowLimitvalue && parts.size() > 1)
                    ArrowLimitvalue->text = DialogLoader::timeString(LeadingInt(parts[1]));
            }
        } else if (line.rfind("targetarrow", 0) == 0) {
            if (target) target->text = LevelFile::ValueOf(line, "targetarrow");
        }
    }
}

void LevelInfoDialog::Play() {
    if (SoundManager::_instance) SoundManager::_instance->OnButtonTap();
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
    co_await Wait(0.3f);
    Destroy(&gameObject());
}
