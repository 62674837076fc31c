#pragma once
// The bow patterns dialog of the map: five patterns to select or buy with gems, and the Play
// button that starts the selected level. Panel n (child n - 1 of `content`) has a "play" button
// whose label "play/txtLabel" reads "Selected", "Select" or, while locked, the price in gems, and
// a "lock" overlay. What a pattern costs is `prices`, set with the template; the label only shows
// it.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

class BowPattern : public engine::Component {
public:
    engine::GameObject* content = nullptr;
    engine::GameObject* conformarionDialog = nullptr;  // the unlock confirmation, hidden at first
    engine::Text* conformationtxt = nullptr;
    int currentPanel = 1;
    std::vector<int> prices;  // gems for pattern n at n - 1 (the template's pattern table)

    void fields(engine::Fields& f) override;
    void OnEnable() override;

    void LockUnlockPattern();
    void SelectPattern(int patternNumber);
    void unLockBow();
    void No();
    void Close();
    void Play();

private:
    engine::Routine closeWait();
    engine::GameObject* panel(int n) const;
    int price(int n) const;  // -1: the pattern has no price
    void dropUnownedSelection();
    void look(int n, int kind);  // 0 selected, 1 owned, 2 locked
    bool closing_ = false;
};
