/*
 * Keeps one process-wide list of locator functions, sorted by priority, and asks them in turn
 * until one returns a position.
 */
#include "engine/input/ScreenLocator.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
struct Entry {
    int priority;
    ScreenLocator::Fn fn;
};
std::vector<Entry>& Entries() {
    static std::vector<Entry> e;
    return e;
}
}  // namespace

void ScreenLocator::Register(int priority, Fn fn) {
    auto& e = Entries();
    e.push_back({priority, std::move(fn)});
    // The sort is stable, so locators with equal priority are asked in the order they were
    // registered.
    std::stable_sort(e.begin(), e.end(), [](const Entry& a, const Entry& b) { return a.priority < b.priority; });
}

void ScreenLocator::Clear() { Entries().clear(); }

std::optional<glm::vec2> ScreenLocator::Locate(GameObject& obj) {
    for (auto& e : Entries())
        if (auto p = e.fn(obj)) return p;
    return std::nullopt;
}

}  // namespace engine
