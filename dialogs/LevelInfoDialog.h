#pragma once
// The card the map shows for a chosen level: its number, the hits it requires and its limit, read
// from the level's own file. Play goes on to the bow patterns dialog.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

class LevelInfoDialog : public engine::Component {
public:
    engine::Text* levelnumber = nullptr;
    engine::Text* target = nullptr;
    engine::Text* ArrowLimitLabel = nullptr;  // "Arrow" or "Time"
    engine::Text* ArrowLimitvalue = nullptr;
    engine::Text* txtRecord = nullptr;        // the level's records in the mode in force

    void fields(engine::Fields& f) override;
    void Start() override;

    void Play();
    void Close();
    void LoadDataFromLocalForLevelInfo(int currentLevel);
    // Reads the two lines the card shows ("totalarrow A/T", "targetarrow N") from a level file.
    // A file the level itself would refuse shows nothing: the labels stay as the template has them.
    void ProcessGameDataFromString(const std::string& mapText);

private:
    engine::Routine closeWait();
    std::string levelFile_ = "Level file";  // "Level/7" once a level's file is read
    bool closing_ = false;
};
