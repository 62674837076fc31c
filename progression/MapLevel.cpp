/*
 * Draws one map node from the star count and lock it is handed, and turns taps on it into a level
 * choice. A node registers with its LevelMap in Awake and leaves it in OnDestroy; UpdateState,
 * which may run many times in between, sets stars, look, labels and button actions. Taps come in
 * as button clicks or as a pointer press and release, and both ways end in reportSelection, which
 * hands Number to the map.
 */
#include "progression/MapLevel.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "progression/MapLevelLabels.h"

using namespace engine;

namespace {
void Show(GameObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}

}  // namespace

void MapLevel::fields(Fields& f) {
    f("Number", Number);
    f("UnLock", UnLock);
    f("Lock", Lock);
    f("PathPivot", PathPivot);
    f("levelNumber", levelNumber);
    f("StarsHoster", StarsHoster);
    f("Star1", Star1);
    f("Star2", Star2);
    f("Star3", Star3);
    f("SolidStarsHoster", SolidStarsHoster);
    f("SolidStars0", SolidStars0);
    f("SolidStars1", SolidStars1);
    f("SolidStars2", SolidStars2);
    f("SolidStars3", SolidStars3);
    f("target", target);
    f("arrow", arrow);
    f("DoneLook", DoneLook);
    f("OpenLook", OpenLook);
}

void MapLevel::Awake() {
    // The map on the node's own root comes first, so registering does not depend on
    // LevelMap::_instance being set already; the shared instance is only the fallback.
    if (LevelMap* map = gameObject().transform().root()->gameObject().GetComponent<LevelMap>())
        map->AddNode(this);
    else if (LevelMap::_instance)
        LevelMap::_instance->AddNode(this);
}

void MapLevel::OnDestroy() {
    if (LevelMap::_instance) LevelMap::_instance->RemoveNode(this);
}

void MapLevel::UpdateState(int starsCount, bool isLocked) {
    StarsCount = starsCount;
    UpdateStars(starsCount);
    IsLocked = isLocked;
    // One tap action on each button, whatever the number of refreshes.
    auto bind = [this](GameObject& obj) {
        if (auto* button = obj.GetComponent<Button>()) {
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([this] { reportSelection(); });
        }
    };
    bind(gameObject());
    if (UnLock) bind(*UnLock);
    // The level files do not change during a run: the labels are read once, not at every
    // refresh (the map's start-up refreshes every node after each level it completes).
    if (!labelsRead_) {
        Targte_Arrow(Number);
        // Set even when the level file is missing or holds neither label, so a read that found
        // nothing is not repeated.
        labelsRead_ = true;
    }
    Show(Lock, isLocked);
    Show(DoneLook, !isLocked && starsCount > 0);
    Show(OpenLook, !isLocked && starsCount == 0);
}

void MapLevel::UpdateStars(int starsCount) {
    // The separate stars add up while the solid pictures exclude each other: 2 stars show Star1
    // and Star2, but only SolidStars2.
    Show(Star1, starsCount > 0);
    Show(Star2, starsCount > 1);
    Show(Star3, starsCount > 2);
    Show(SolidStars0, starsCount == 0);
    Show(SolidStars1, starsCount == 1);
    Show(SolidStars2, starsCount == 2);
    Show(SolidStars3, starsCount == 3);
}

void MapLevel::UpdateStarsType(StarsType starsType) {
    Show(StarsHoster, starsType == StarsType::Separated);
    Show(SolidStarsHoster, starsType == StarsType::Solid);
}

void MapLevel::Targte_Arrow(int lvlNum) {
    auto text = Resources::LoadText("Level/" + std::to_string(lvlNum));
    if (!text) return;
    MapLevelLabels labels = ReadMapLevelLabels(*text);
    if (arrow && labels.arrow) arrow->text = *labels.arrow;
    if (target && labels.target) target->text = *labels.target;
}

void MapLevel::reportSelection() {
    // A tap while the map has clicks switched off is dropped, not kept for later.
    if (LevelMap* map = LevelMap::_instance; map && map->clickEnabled) map->SelectLevel(Number);
}

void MapLevel::OnPointerDown(const PointerEvent& e) {
    startPos = glm::vec3(e.position, 0);
    pressedHere_ = true;
}

void MapLevel::OnPointerUp(const PointerEvent& e) {
    // A press that turned into a drag of the map ends here without a click.
    endPos = glm::vec3(e.position, 0);
    bool wasPressed = pressedHere_;
    pressedHere_ = false;
    // The distance is a straight line: a move of (3, 4) is 5 and selects, while (6, 8) is exactly
    // 10 and does not.
    if (!wasPressed || glm::length(endPos - startPos) >= 10.0f) return;
    reportSelection();
}
