// Copying a live object: current field values, subtree and activity are copied; references into
// the copied subtree point at the copy, references outside it are kept.
#include <nlohmann/json.hpp>

#include "ResourceFixture.h"

namespace restest {
namespace {
using namespace engine;

TEST_F(ResourceTest, CopyRemapsInternalReferencesAndKeepsOutsideOnes) {
    // References are written as paths that start at the prefab's own root name. The force of 4 and
    // the text "file" are there to be overwritten later, so a copy made from the file instead of
    // the live object would show.
    Write("T/arrow.json", R"({
      "name": "arrow",
      "position": [0, 0, 2],
      "components": [ { "type": "Linker", "target": "arrow/laserLine",
                        "targets": ["arrow/laserLine", "arrow/reticle"], "probe": "arrow/reticle",
                        "probes": ["arrow/reticle"], "force": 4 } ],
      "children": [
        { "name": "laserLine", "active": false },
        { "name": "reticle", "components": [ { "type": "Probe", "s": "file", "clip": {"k": [1, 2]},
                                               "points": [[1, 2, 3]], "c": "#336699" } ] }
      ]
    })");
    GameObject* bowObj = GameObject::Create("BOW");
    bowObj->transform().SetPosition({10, 0, 0});
    auto* outsideProbe = bowObj->AddComponent<Probe>();
    GameObject* original = Instantiate("T/arrow", &bowObj->transform());
    ASSERT_NE(original, nullptr);
    auto* ol = original->GetComponent<Linker>();
    // Values changed after loading are what gets copied, references out of the subtree included.
    ol->force = 9;
    // The lists now mix references inside the arrow with ones to the bow, so a single list tests
    // both rules.
    ol->targets.push_back(bowObj);
    ol->probes.push_back(outsideProbe);
    Child(original, "reticle")->GetComponent<Probe>()->s = "live";
    events.clear();

    GameObject* copy = Instantiate(original);  // no parent: at the root, where the original stands
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->name, "arrow");
    EXPECT_EQ(copy->transform().parent(), nullptr);
    // Without a parent the copy takes the original's world position, the bow's (10, 0, 0) plus the
    // local (0, 0, 2), not the local one.
    EXPECT_EQ(copy->transform().position(), glm::vec3(10, 0, 2));
    GameObject* laser = Child(copy, "laserLine");
    GameObject* reticle = Child(copy, "reticle");
    ASSERT_TRUE(laser && reticle);
    EXPECT_FALSE(laser->activeSelf());

    auto* cl = copy->GetComponent<Linker>();
    ASSERT_NE(cl, ol);
    EXPECT_EQ(cl->force, 9);
    EXPECT_EQ(cl->target, laser);
    // Order is kept: the first two entries move to the copy's own children, while the bow is the
    // same object as before.
    EXPECT_EQ(cl->targets, (std::vector<GameObject*>{laser, reticle, bowObj}));
    auto* cp = reticle->GetComponent<Probe>();
    EXPECT_EQ(cl->probe, cp);
    EXPECT_EQ(cl->probes, (std::vector<Probe*>{cp, outsideProbe}));
    EXPECT_EQ(cp->s, "live");
    // The clip field holds JSON as text, so both sides are parsed and spacing cannot affect the
    // result.
    EXPECT_EQ(nlohmann::json::parse(cp->clip), nlohmann::json::parse(R"({"k":[1,2]})"));
    EXPECT_EQ(cp->points, (std::vector<glm::vec3>{{1, 2, 3}}));
    // Compared with the original's colour, so the test does not depend on how the hex text is
    // converted.
    EXPECT_EQ(cp->c, Child(original, "reticle")->GetComponent<Probe>()->c);
    // The original is untouched.
    EXPECT_EQ(ol->target, Child(original, "laserLine"));
}

TEST_F(ResourceTest, CopyUnderParentKeepsLocalPoseAndWakesInsideTheCall) {
    GameObject* original = GameObject::Create("holder");
    original->transform().SetLocalPosition({1, 2, 3});
    original->AddComponent<Journal>();  // added in code: no registered type, not copied
    // A second Journal, this time made through the registry, so it has a type name by which the
    // copy can recreate it.
    ComponentRegistry::Add(*original, "Journal");
    // Disabled to show that the enabled flag travels with the component.
    ComponentRegistry::Add(*original, "Probe")->SetEnabled(false);
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition({0, 10, 0});
    // Drops what the original logged while being set up, leaving the copy's events for the check
    // below.
    events.clear();

    GameObject* copy = Instantiate(original, &parent->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().localPosition(), glm::vec3(1, 2, 3));
    // Under a parent the local pose is what is kept, so the world position shifts by the parent:
    // (1, 2, 3) + (0, 10, 0). A copy with no parent keeps the world position instead.
    EXPECT_EQ(copy->transform().position(), glm::vec3(1, 12, 3));
    // The original has three components; the Journal added in code is the one left out.
    ASSERT_EQ(copy->components().size(), 2u);
    EXPECT_EQ(copy->components()[0]->typeName(), "Journal");
    EXPECT_FALSE(copy->GetComponent<Probe>()->enabled());
    // No frame runs after Instantiate, so both calls happened before it returned. One pair appears
    // because a single Journal was copied, and it reads "holder" because the copy takes the
    // original's name.
    EXPECT_EQ(events, (std::vector<std::string>{"holder.Awake", "holder.OnEnable"}));
    // The skipped component is reported in the log, so the loss does not pass unnoticed.
    EXPECT_NE(LogLine("a component of 'holder' has no registered type"), "");
}

}  // namespace
}  // namespace restest
