#pragma once
// The map's pages and where the map opens: scrolled so that the last level played stands at
// the viewport's origin.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class RectTransform;
}
class LevelMap;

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
    // How far the page must come down for the marker's destination to show below the view's top
    // edge, with the page's origin at pageY in the viewport.
    float goalAbove(const LevelMap& map, const engine::RectTransform& viewport, float pageY) const;
};
