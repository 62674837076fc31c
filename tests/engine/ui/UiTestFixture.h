#pragma once
// A headless engine with the UI installed, and helpers to build widget trees and drive the pointer.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Config.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenLocator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Install.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

// Records what the game would see of the pointer in its Update.
class PointerProbe : public engine::Component {
public:
    bool sawDown = false, sawHeld = false, sawUp = false;
    void Update() override {
        sawDown = sawDown || engine::Input::GetMouseButtonDown(0);
        sawHeld = sawHeld || engine::Input::GetMouseButton(0);
        sawUp = sawUp || engine::Input::GetMouseButtonUp(0);
    }
    void Reset() { sawDown = sawHeld = sawUp = false; }
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineConfig cfg;
        cfg.headless = true;
        engine::InstallUi(e, cfg);
        ui = e.GetSystem<engine::UiSystem>();
    }

    engine::GameObject* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<engine::Canvas>()->sortOrder = sortOrder;
        return go;
    }

    // A rect with the given anchors/pivot/position/size under parent.
    engine::RectTransform* MakeRect(const std::string& name, engine::GameObject* parent, glm::vec2 anchorMin,
                                    glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
        engine::GameObject* go = engine::GameObject::Create(name, &parent->transform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }

    // A centred-anchor button with an image, at pos (canvas units from the parent's centre).
    engine::Button* MakeButton(const std::string& name, engine::GameObject* parent, glm::vec2 pos, glm::vec2 size) {
        auto* rt = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        rt->gameObject().AddComponent<engine::Image>();
        return rt->gameObject().AddComponent<engine::Button>();
    }

    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) e.Frame(1.0f / 60.0f);
    }
    // Pointer events are seen by the next frame.
    void Press(glm::vec2 px) {
        e.input().PointerDown(0, px);
        Step();
    }
    void MoveTo(glm::vec2 px) {
        e.input().PointerMove(px);
        Step();
    }
    void Release(glm::vec2 px) {
        e.input().PointerUp(0, px);
        Step();
    }
    void Tap(glm::vec2 px) {
        Press(px);
        Release(px);
    }
    // Presses at from, moves in steps to `to`, releases there.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 8) {
        Press(from);
        for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (float(i) / float(steps)));
        Release(to);
    }

    engine::Engine e;
    engine::UiSystem* ui = nullptr;
};

}  // namespace uitest
