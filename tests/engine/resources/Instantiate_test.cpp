// What Instantiate promises the game: every object of the file exists (references set) before
// the first Awake, Awake then OnEnable run inside the call, Start before the first Update; the
// result hangs under the parent or at the root of the active scene.
#include "ResourceFixture.h"

namespace restest {
namespace {
using namespace engine;

TEST_F(ResourceTest, AwakeRunsInsideTheCallWithTheWholeFileInPlace) {
    Write("Dialog/Setting.json", R"({
      "name": "Setting",
      "components": [ { "type": "Journal", "expect": ["panel", "button"], "peer": "Setting/panel/button" } ],
      "children": [
        { "name": "panel",
          "components": [ { "type": "Journal", "expect": ["Setting", "button"] } ],
          "children": [ { "name": "button", "components": [ { "type": "Journal", "peer": "Setting" } ] } ] },
        { "name": "asleep", "active": false, "components": [ { "type": "Journal" } ] },
        { "name": "off", "components": [ { "type": "Journal", "enabled": false } ] }
      ]
    })");
    GameObject* g = Instantiate("Dialog/Setting");
    ASSERT_NE(g, nullptr);
    // Pre-order, Awake then OnEnable per object; nothing missing; the inactive child sleeps; the
    // disabled component wakes but is not enabled.
    EXPECT_EQ(events, (std::vector<std::string>{"Setting.Awake", "Setting.peer button", "Setting.OnEnable",
                                                "panel.Awake", "panel.OnEnable", "button.Awake",
                                                "button.peer Setting", "button.OnEnable", "off.Awake"}));
    events.clear();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"Setting.Start", "panel.Start", "button.Start", "Setting.Update",
                                                "panel.Update", "button.Update"}));
    events.clear();
    Child(g, "asleep")->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"asleep.Awake", "asleep.OnEnable"}));
}

TEST_F(ResourceTest, InstantiatedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    Write("Effects/hit.json", R"({ "name": "hit", "components": [ { "type": "Journal" } ] })");
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            if (!done) Instantiate("Effects/hit");
            done = true;
        }
    };
    GameObject::Create("spawner")->AddComponent<Spawner>();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"hit.Awake", "hit.OnEnable"}));
    events.clear();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"hit.Start", "hit.Update"}));
}

TEST_F(ResourceTest, ParentGetsTheLocalPoseAndSceneOrTheActiveSceneRoot) {
    Write("Effects/goEffect.json", R"({ "position": [0, 1, 0] })");
    GameObject* arrow = GameObject::Create("arrow");
    arrow->transform().SetPosition({5, 0, 0});
    DontDestroyOnLoad(arrow);
    GameObject* fx = Instantiate("Effects/goEffect", &arrow->transform());
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->transform().parent(), &arrow->transform());
    EXPECT_EQ(fx->transform().position(), glm::vec3(5, 1, 0));
    EXPECT_EQ(fx->sceneHandle(), SceneManager::kPersistentScene);

    GameObject* loose = Instantiate("Effects/goEffect");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->transform().parent(), nullptr);
    EXPECT_EQ(loose->sceneHandle(), eng.scenes().activeHandle());
    EXPECT_EQ(loose->transform().position(), glm::vec3(0, 1, 0));
    EXPECT_EQ(GameObject::Find("goEffect"), fx);  // creation order
}

}  // namespace
}  // namespace restest
