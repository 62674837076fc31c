// The world tells subscribed systems of every destroy at once, inside the Destroy() call, while
// what is being destroyed still exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {
using namespace engine;

class Marker : public Component {};

// Notes "<object>" and "<object>.component"; what it saw of the target is checked in the note.
class Watcher : public World::DestroyObserver {
public:
    std::vector<std::string> seen;
    std::function<void(GameObject&)> onObject;  // runs after the note
    void OnObjectMarkedForDestroy(GameObject& obj) override {
        // Marked, but its components are still there to be looked at.
        seen.push_back(obj.name + (obj.IsMarkedForDestroy() && obj.GetComponent<Marker>() ? "" : " (gone?)"));
        if (onObject) onObject(obj);
    }
    void OnComponentMarkedForDestroy(Component& c) override {
        seen.push_back(c.gameObject().name + ".component" + (c.IsMarkedForDestroy() ? "" : " (unmarked?)"));
    }
};

class DestroyObserverTest : public ::testing::Test {
protected:
    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        GameObject* g = GameObject::Create(name, parent ? &parent->transform() : nullptr);
        g->AddComponent<Marker>();
        return g;
    }
    void TearDown() override {
        engine.world().Unsubscribe(&a);
        engine.world().Unsubscribe(&b);
    }
    Engine engine;
    Watcher a, b;
};

TEST_F(DestroyObserverTest, EveryObjectOfTheSubtreeAndALoneComponentAreToldInsideDestroy) {
    engine.world().Subscribe(&a);
    engine.world().Subscribe(&a);  // twice is once
    GameObject* root = Make("root");
    GameObject* arm = Make("arm", root);
    Make("hand", arm);
    Make("leg", root);
    GameObject* other = Make("other");

    Destroy(other->GetComponent<Marker>());
    EXPECT_EQ(a.seen, (std::vector<std::string>{"other.component"}));
    a.seen.clear();
    Destroy(root);
    // Each object once, every parent before its children (siblings in no promised order).
    std::vector<std::string> sorted = a.seen;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"arm", "hand", "leg", "root"}));
    auto at = [&](const char* name) { return std::find(a.seen.begin(), a.seen.end(), name) - a.seen.begin(); };
    EXPECT_EQ(at("root"), 0);
    EXPECT_LT(at("arm"), at("hand"));
    Destroy(arm);  // already marked with its parent
    engine.Frame(1.0f / 60);
    EXPECT_EQ(a.seen.size(), 4u);  // the removal at the frame's end tells nothing more
}

TEST_F(DestroyObserverTest, ObserversMayDestroyAndUnsubscribeFromInsideANotification) {
    GameObject* first = Make("first");
    GameObject* second = Make("second");
    GameObject* third = Make("third");
    engine.world().Subscribe(&a);
    engine.world().Subscribe(&b);
    a.onObject = [&](GameObject& obj) {
        if (obj.name != "first") return;
        Destroy(second);  // a nested notification reaches both observers
        engine.world().Unsubscribe(&b);
        engine.world().Unsubscribe(&a);
    };
    Destroy(first);
    EXPECT_EQ(a.seen, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(b.seen, (std::vector<std::string>{"second"}));  // unsubscribed before its turn for "first"
    Destroy(third);
    EXPECT_EQ(a.seen.size(), 2u);
    EXPECT_EQ(b.seen.size(), 1u);
    engine.world().Subscribe(&b);  // back, once
    Destroy(Make("fourth"));
    EXPECT_EQ(b.seen, (std::vector<std::string>{"second", "fourth"}));
}

}  // namespace
