#include "dialogs/LevelInfoDialog.h"

#include "audio/SoundManager.h"
#include <sstream>
#include <vector>

#include "dialogs/DialogLoader.h"
#include "dialogs/DialogLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "progression/MapManager.h"

using namespace engine;

namespace {
void RemoveAll(std::string& s, const std::string& word) {
    for (size_t at = s.find(word); at != std::string::npos; at = s.find(word, at)) s.erase(at, word.size());
}

std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\f\v";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

std::vector<std::string> SplitNonEmpty(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// The whole number a limit text starts with ("90" and " 90 " read 90); 0 when there is none.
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
}

void LevelInfoDialog::Start() { LoadDataFromLocalForLevelInfo(MapManager::currentlevel); }

void LevelInfoDialog::LoadDataFromLocalForLevelInfo(int currentLevel) {
    if (levelnumber) levelnumber->text = std::to_string(currentLevel);
    std::string path = "Level/" + std::to_string(currentLevel);
    auto text = Resources::LoadText(path);
    if (!text) {
        Log::Error("Level file " + path + ".txt is missing: the level card shows no limit");
        return;
    }
    ProcessGameDataFromString(*text);
}

void LevelInfoDialog::ProcessGameDataFromString(const std::string& mapText) {
    bool arcade = DialogLoader::_instance && DialogLoader::_instance->mode == LIMIT::arcade;
    for (std::string line : SplitNonEmpty(mapText, '\n')) {
        if (line.rfind("totalarrow", 0) == 0) {
            RemoveAll(line, "totalarrow");
            std::vector<std::string> parts = SplitNonEmpty(Trim(line), '/');
            if (arcade) {
                if (ArrowLimitLabel) ArrowLimitLabel->text = "Arrow";
                if (ArrowLimitvalue && !parts.empty()) ArrowLimitvalue->text = parts[0];
            } else {
                if (ArrowLimitLabel) ArrowLimitLabel->text = "Time";
                if (ArrowLimitvalue && parts.size() > 1)
                    ArrowLimitvalue->text = DialogLoader::timeString(LeadingInt(parts[1]));
            }
        } else if (line.rfind("targetarrow", 0) == 0) {
            RemoveAll(line, "targetarrow");
            if (target) target->text = Trim(line);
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
