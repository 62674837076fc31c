// Cost of the UI in a frame: a HUD over a level map (35 nodes of 3 labels and 5 images in a
// scroll view, 12 HUD widgets), laid out twice a frame (input and draw) and turned into quads.
// "allocs/frame" counts heap allocations in a steady frame; the timer label changing every frame
// is the common case of text work in play. BM_UiLongTitle: the app list's entry with a feed
// title of 120 KB (shrunk to fit, wrapped, inside the list's scroll view), steady frames, beside
// the same entry with a short title.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Install.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include "AllocCounter.h"

namespace {
using namespace engine;

// Sets position and size but leaves anchors and pivot at their defaults; callers that need others
// change them on the returned component.
RectTransform* Rect(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
    GameObject* g = GameObject::Create(name, &parent->transform());
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

Text* Label(GameObject* parent, const std::string& s, glm::vec2 pos, glm::vec2 size, float fs) {
    auto* t = Rect("label", parent, pos, size)->gameObject().AddComponent<Text>();
    t->text = s;
    t->fontSize = fs;
    t->alignment = TextAnchor::MiddleCenter;
    return t;
}

GameObject* MakeCanvas() {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    return canvas;
}

// A vertical scroll view of the given size on the canvas; returns its content.
RectTransform* ScrollList(GameObject* canvas, const std::string& name, glm::vec2 size, float contentHeight) {
    RectTransform* view = Rect(name, canvas, {0, 0}, size);
    view->gameObject().AddComponent<Image>()->color = {0.1f, 0.2f, 0.1f, 1};
    auto* sv = view->gameObject().AddComponent<ScrollView>();
    RectTransform* port = Rect("viewport", &view->gameObject(), {0, 0}, {0, 0});
    port->anchorMin = {0, 0};
    port->anchorMax = {1, 1};
    RectTransform* content = Rect("content", &port->gameObject(), {0, 0}, {0, contentHeight});
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    sv->viewport = port;
    sv->content = content;
    sv->horizontal = false;
    return content;
}

// Builds the screen; returns the timer label.
Text* BuildScreen() {
    GameObject* canvas = MakeCanvas();
    RectTransform* content = ScrollList(canvas, "map", {1200, 600}, 3600);
    for (int i = 1; i <= 35; ++i) {
        RectTransform* node = Rect("node" + std::to_string(i), &content->gameObject(),
                                   {float((i % 5) * 200 - 400), -float(i) * 100}, {160, 90});
        node->anchorMin = node->anchorMax = {0.5f, 1};
        auto* img = node->gameObject().AddComponent<Image>();
        img->cornerRadius = 16;
        node->gameObject().AddComponent<Button>();
        Label(&node->gameObject(), std::to_string(i), {0, 20}, {150, 40}, 28);
        Label(&node->gameObject(), "Target 5", {0, -10}, {150, 20}, 14);
        Label(&node->gameObject(), "Arrows 10", {0, -28}, {150, 20}, 14);
        for (int s = 0; s < 3; ++s)
            Rect("star", &node->gameObject(), {float(s - 1) * 30, 45}, {24, 24})->gameObject().AddComponent<Image>();
        Rect("lock", &node->gameObject(), {0, 0}, {40, 40})->gameObject().AddComponent<Image>()->color.a = 0.5f;
    }
    for (int i = 0; i < 4; ++i) {
        RectTransform* panel = Rect("hud" + std::to_string(i), canvas, {float(i) * 300 - 450, 320}, {250, 70});
        panel->gameObject().AddComponent<Image>()->cornerRadius = 12;
        Label(&panel->gameObject(), "<b>TARGET</b>", {-50, 0}, {120, 60}, 22);
    }
    RectTransform* bar = Rect("autoShoot", canvas, {0, -330}, {420, 16});
    auto* fill = bar->gameObject().AddComponent<Image>();
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0.6f;
    return Label(canvas, "00:50", {-500, 320}, {150, 60}, 36);
}

void BM_UiFrame(benchmark::State& state) {
    Engine e;
    InstallUi(e, EngineConfig{});
    Text* timer = BuildScreen();
    bool ticking = state.range(0) != 0;
    // Frames run before counting, so allocations made once, on first layout or first draw, do not
    // show up as a steady cost.
    for (int i = 0; i < 5; ++i) e.Frame(1.0f / 60);
    long allocs = 0, frames = 0;
    int sec = 0;
    for (auto _ : state) {
        // Runs from 00:10 to 00:59 and starts again, so the text keeps five characters. The string
        // is built before the counter is read, which leaves its own allocations out and counts
        // what the frame does in response.
        if (ticking) timer->text = "00:" + std::to_string(10 + (sec++ % 50));
        long before = g_allocs.load();
        e.Frame(1.0f / 60);
        allocs += g_allocs.load() - before;
        ++frames;
    }
    // Read after the loop, so this is the size of the last frame's list and not a sum.
    state.counters["quads"] = double(DrawList2D::Frame().quads.size());
    // The lower bound of 1 avoids dividing by zero when the loop made no iterations.
    state.counters["allocs/frame"] = double(allocs) / double(std::max(1L, frames));
}
// Runs twice: 0 leaves the timer text alone, 1 changes it before each frame. The difference
// between the two is the cost of the text change.
BENCHMARK(BM_UiFrame)->Arg(0)->Arg(1)->ArgName("timerTicks")->Unit(benchmark::kMicrosecond);

void BM_UiLongTitle(benchmark::State& state) {
    Engine e;
    e.screenWidth = 1280;
    e.screenHeight = 720;
    InstallUi(e, EngineConfig{});
    RectTransform* content = ScrollList(MakeCanvas(), "list", {820, 560}, 1200);
    std::string title;
    while (title.size() < size_t(state.range(0))) title += "Arrow Storm Deluxe ";
    for (int i = 0; i < 3; ++i) {
        RectTransform* entry = Rect(std::to_string(i), &content->gameObject(), {0, -90.0f - 160.0f * float(i)}, {780, 148});
        entry->anchorMin = entry->anchorMax = {0.5f, 1};
        entry->gameObject().AddComponent<Image>()->cornerRadius = 20;
        Text* t = Label(&entry->gameObject(), title, {-20, 40}, {440, 52}, 30);
        t->alignment = TextAnchor::MiddleLeft;
        t->fontStyle = FontStyle::Bold;
        t->richText = false;
        t->bestFit = true;
        t->minSize = 20;
        t->maxSize = 30;
    }
    for (int i = 0; i < 3; ++i) e.Frame(1.0f / 60);
    for (auto _ : state) e.Frame(1.0f / 60);
    state.counters["quads"] = double(DrawList2D::Frame().quads.size());
    state.SetLabel("vs=frame");
}
BENCHMARK(BM_UiLongTitle)->Arg(20)->Arg(120 << 10)->ArgName("titleBytes")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
