#pragma once
// The map's pages and where the map opens: scrolled so that the last level played stands at
// the viewport's origin.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class RectTransform;
}

class MapDialog : public engine::Component {
public:
    static MapDialog* _instance;

    engine::GameObject* mapScrollview = nullptr;
    std::vector<engine::RectTransform*> contents;  // the pages, in order
    int currentContent = 0;
    int lastUnlockLevel = 0;

    void fields(engine::Fields& f) override;
    void Start() override;
    void OnDestroy() override;

    void Next();
    void Prev();

private:
    void showPage(int index);
};
