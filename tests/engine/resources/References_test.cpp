// Object and component references written as paths within a file, resolved once every object of
// the file exists; placed templates resolve their own paths inside their own instance.
#include "ResourceFixture.h"

namespace restest {
namespace {
using namespace engine;

// A path begins with the root's own name: "BOW/line2/end" goes down two levels and "BOW" alone is
// the root itself.
TEST_F(ResourceTest, PathsResolveToObjectsAndComponents) {
    Write("T/bow.json", R"({
      "name": "BOW",
      "components": [ { "type": "Linker",
        "target": "BOW/line1",
        "targets": ["BOW/line1", "BOW/line2/end", null, "BOW"],
        "probe": "BOW/line2",
        "probes": ["BOW/line2", "BOW/line1"] } ],
      "children": [
        { "name": "line1", "components": [ { "type": "Probe", "i": 1 } ] },
        { "name": "line2", "components": [ { "type": "Probe", "i": 2 } ],
          "children": [ { "name": "end" } ] }
      ]
    })");
    GameObject* bow = Instantiate("T/bow");
    ASSERT_NE(bow, nullptr);
    auto* l = bow->GetComponent<Linker>();
    GameObject* line1 = Child(bow, "line1");
    GameObject* line2 = Child(bow, "line2");
    GameObject* end = Child(bow, "line2/end");
    ASSERT_TRUE(line1 && line2 && end);
    EXPECT_EQ(l->target, line1);
    // The array keeps its length and order, and a null written in the file stays as a null entry
    // at its index.
    EXPECT_EQ(l->targets, (std::vector<GameObject*>{line1, end, nullptr, bow}));
    // A component field is also written as an object path; the type of the field decides which
    // component of that object is taken.
    EXPECT_EQ(l->probe, line2->GetComponent<Probe>());
    ASSERT_EQ(l->probes.size(), 2u);
    // The file lists line2 before line1, against the order of the children, so 2 followed by 1
    // shows that the order written in the field is kept.
    EXPECT_EQ(l->probes[0]->i, 2);
    EXPECT_EQ(l->probes[1]->i, 1);
    // The deliberate null in targets must not be reported as a path that couldn't be found.
    EXPECT_EQ(LogLine("no object"), "");
}

// A path that leads nowhere is milder than a reference of the wrong JSON type: a number in target
// fails the whole file, while an unknown path only leaves null and a log line.
TEST_F(ResourceTest, BrokenReferencesAreLoggedAndLeftNull) {
    Write("T/bad.json", R"({
      "name": "Root",
      "components": [ { "type": "Linker",
        "target": "Other/line1",
        "targets": ["Root/nothing", "Root/plain"],
        "probe": "Root/plain",
        "force": 3 } ],
      "children": [ { "name": "plain" } ]
    })");
    GameObject* g = Instantiate("T/bad");
    ASSERT_NE(g, nullptr);  // the rest of the file loads
    auto* l = g->GetComponent<Linker>();
    EXPECT_EQ(l->target, nullptr);
    // The failed entry holds its slot as null, so "Root/plain" stays at index 1.
    EXPECT_EQ(l->targets, (std::vector<GameObject*>{nullptr, Child(g, "plain")}));
    // The object exists here but carries no Probe, which is logged with a different message from a
    // missing object.
    EXPECT_EQ(l->probe, nullptr);
    EXPECT_EQ(l->force, 3);
    EXPECT_NE(LogLine("T/bad.json: components[0].target: no object at path 'Other/line1'"), "");
    EXPECT_NE(LogLine("T/bad.json: components[0].targets: no object at path 'Root/nothing'"), "");
    EXPECT_NE(LogLine("T/bad.json: components[0].probe: object 'Root/plain' has no component"), "");
}

// The inner template refers to its own child by its own root name; the outer file renames both
// placements and refers into them by the new names.
TEST_F(ResourceTest, PlacedTemplatesKeepTheirOwnReferenceScope) {
    // Its reference is written against the name "spark", which neither placement in the outer file
    // keeps.
    Write("Effects/spark.json", R"({
      "name": "spark",
      "components": [ { "type": "Linker", "target": "spark/core" } ],
      "children": [ { "name": "core", "components": [ { "type": "Probe", "i": 5 } ] } ]
    })");
    Write("T/outer.json", R"({
      "name": "Outer",
      "components": [ { "type": "Linker", "target": "Outer/B/core", "probes": ["Outer/A/core", "Outer/B/core"] } ],
      "children": [
        { "template": "Effects/spark", "name": "A", "position": [1, 0, 0] },
        { "template": "Effects/spark", "name": "B", "tag": "fx", "active": false,
          "components": [ { "type": "Probe", "i": 9 } ],
          "children": [ { "name": "extra" } ] }
      ]
    })");
    GameObject* outer = Instantiate("T/outer");
    ASSERT_NE(outer, nullptr);
    GameObject* a = Child(outer, "A");
    GameObject* b = Child(outer, "B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->transform().localPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(b->tag, "fx");
    EXPECT_FALSE(b->activeSelf());
    // Template children first, then the ones the placing file adds.
    ASSERT_EQ(b->transform().childCount(), 2u);
    EXPECT_EQ(b->transform().GetChild(1)->gameObject().name, "extra");
    // The Linker from the template and the Probe added by the placement: components listed by the
    // placing file are added to those of the template, not put in their place.
    ASSERT_EQ(b->components().size(), 2u);
    EXPECT_NE(b->GetComponent<Probe>(), nullptr);

    // Both instances wrote "spark/core", and each must reach its own child, although the roots are
    // now called A and B. Resolving the path in the outer file's scope would find nothing or mix
    // the two up.
    EXPECT_EQ(a->GetComponent<Linker>()->target, Child(a, "core"));
    EXPECT_EQ(b->GetComponent<Linker>()->target, Child(b, "core"));
    auto* ol = outer->GetComponent<Linker>();
    // From outside, the same child is reached through the new name, and B being inactive doesn't
    // stop the path from resolving.
    EXPECT_EQ(ol->target, Child(outer, "B/core"));
    ASSERT_EQ(ol->probes.size(), 2u);
    EXPECT_EQ(ol->probes[0], Child(outer, "A/core")->GetComponent<Probe>());
    EXPECT_EQ(ol->probes[1], Child(outer, "B/core")->GetComponent<Probe>());
    EXPECT_EQ(LogLine("no object"), "");
}

// A template whose root is another template: a variant with its own name and extra parts.
TEST_F(ResourceTest, TemplateBuiltOnAnotherTemplate) {
    Write("Effects/spark.json", R"({
      "name": "spark",
      "components": [ { "type": "Linker", "target": "spark/core" } ],
      "children": [ { "name": "core" } ]
    })");
    // It gives no name, so the root is called bigSpark after this file and not spark after the
    // template below it. The added Linker's path relies on that.
    Write("Effects/bigSpark.json", R"({ "template": "Effects/spark", "scale": 3,
      "components": [ { "type": "Linker", "target": "bigSpark/core" } ] })");
    GameObject* g = Instantiate("Effects/bigSpark");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name, "bigSpark");
    EXPECT_EQ(g->transform().localScale(), glm::vec3(3));
    auto links = g->GetComponents<Linker>();
    // One Linker came with the inner template and says "spark/core", the other was added here and
    // says "bigSpark/core". Each is resolved in the scope of the file that wrote it, and both end
    // at the same child.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0]->target, Child(g, "core"));
    EXPECT_EQ(links[1]->target, Child(g, "core"));
}

}  // namespace
}  // namespace restest
