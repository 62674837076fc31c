#include "progression/MapDialog.h"

#include "engine/ui/Text.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "progression/LevelMap.h"
#include "progression/MapLevel.h"
#include "progression/PrefKeys.h"

using namespace engine;

MapDialog* MapDialog::_instance = nullptr;

void MapDialog::fields(Fields& f) {
    f("mapScrollview", mapScrollview);
    f("contents", contents);
}

void MapDialog::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void MapDialog::Start() {
    _instance = this;
    currentContent = 0;
    Canvas::ForceUpdateCanvases();
    ScrollView* view = mapScrollview ? mapScrollview->GetComponent<ScrollView>() : nullptr;
    LevelMap* map = LevelMap::_instance;
    MapLevel* node = map ? map->FindLevel(PrefKeys::Read(PrefKeys::lastplayedlevel)) : nullptr;
    if (!view || !view->content || !node) return;
    RectTransform* viewport = view->viewport ? view->viewport : mapScrollview->GetComponent<RectTransform>();
    glm::vec2 v = viewport ? glm::vec2(viewport->transform().localPosition()) : glm::vec2(0);
    glm::vec2 p = glm::vec2(node->transform().localPosition());
    Transform& content = view->content->transform();
    content.SetLocalPosition(glm::vec3(0));
    content.SetLocalPosition(glm::vec3(-(v.x + p.x), -(v.y + p.y), 0));
}

void MapDialog::showPage(int index) {
    if (index < 0 || index >= int(contents.size())) return;
    if (RectTransform* old = contents[size_t(currentContent)]) old->gameObject().SetActive(false);
    currentContent = index;
    RectTransform* page = contents[size_t(index)];
    if (!page) return;
    if (ScrollView* view = mapScrollview ? mapScrollview->GetComponent<ScrollView>() : nullptr) view->content = page;
    page->gameObject().SetActive(true);
}

void MapDialog::Next() {
    if (currentContent < int(contents.size()) - 1) showPage(currentContent + 1);
}

void MapDialog::Prev() {
    if (currentContent > 0) showPage(currentContent - 1);
}
