// Physics components as scene and template files describe them.
#include <filesystem>
#include <fstream>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/Install.h"
#include "engine/physics/MeshCollider.h"
#include "engine/resources/Resources.h"

namespace qf_test {
namespace {

// Loads a scene from JSON text and checks that the physics components it describes behave as
// written. The fixture points the resource root at a temporary folder of its own, so a test writes
// a file there and instantiates it by its path without the extension. Raycasts then probe the
// colliders at rest, and stepping frames shows the moving body's contacts. The resource root is
// shared by the whole process, so it is saved before the change and put back afterwards.
class PhysicsFromFiles : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        engine::InstallPhysics(*engine_, engine::EngineConfig{});
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() / ("qf_physics_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "Levels");
        oldRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(dir_.string());
        // Cleared on both sides of the test, so nothing cached under one root is served under the
        // other.
        engine::Resources::ClearCache();
    }
    void TearDown() override {
        PhysicsTest::TearDown();
        engine::Resources::SetRoot(oldRoot_);
        engine::Resources::ClearCache();
        std::filesystem::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything loads it. The parent folder must already exist.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }

    std::filesystem::path dir_;
    std::string oldRoot_;
};

TEST_F(PhysicsFromFiles, FieldsOfEveryTypeAreRead) {
    // Installing twice (a second boot in one process) keeps a single physics world.
    engine::InstallPhysics(*engine_, engine::EngineConfig{});
    // Child positions are relative to the parent: "yello" at -0.1 under "target" at 10 lies at z =
    // 9.9, ahead of the board's front face at 9.95.
    Write("Levels/range.json", R"({
      "name": "range",
      "children": [
        { "name": "target", "position": [0, 1.5, 10], "components": [
            { "type": "Rigidbody", "isKinematic": true },
            { "type": "BoxCollider", "size": [2, 2, 0.1] } ],
          "children": [
            { "name": "yello", "position": [0, 0, -0.1], "components": [
                { "type": "CylinderCollider", "radius": 0.1, "height": 0.01, "axis": 2, "isTrigger": true } ] },
            { "name": "ghost", "position": [0, 0, -0.5], "components": [
                { "type": "SphereCollider", "radius": 3, "isTrigger": true, "enabled": false } ] } ] },
        { "name": "ramp", "position": [0, 0, 20], "components": [
            { "type": "MeshCollider", "vertices": [[-1, -1, 0], [1, -1, 0], [0, 1, 0]], "indices": [0, 1, 2] } ] },
        { "name": "arrow", "position": [0, 1.5, 0], "components": [
            { "type": "BoxCollider", "size": [0.02, 0.02, 0.8] },
            { "type": "Rigidbody", "mass": 0.05, "useGravity": false, "velocity": [0, 0, 150] } ] }
      ] })");
    engine::GameObject* range = engine::Instantiate("Levels/range");
    ASSERT_NE(range, nullptr);
    engine::GameObject* arrow = range->transform().Find("arrow") ? &range->transform().Find("arrow")->gameObject() : nullptr;
    ASSERT_NE(arrow, nullptr);
    ContactRecorder* rec = Recorder(arrow);
    auto* rb = arrow->GetComponent<engine::Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass, 0.05f);

    engine::RaycastHit hit;
    // The ray starts outside the sphere, which spans z = 6.5 to 12.5 and would be hit first if
    // enabled.
    ASSERT_TRUE(engine::Physics::Raycast(engine::Ray{{0, 1.5f, 5}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.gameObject->name, "yello");  // the disabled sphere in front of it is not there
    ASSERT_TRUE(engine::Physics::Raycast(engine::Ray{{0, 0, 15}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.gameObject->name, "ramp");

    // At 150 m/s the arrow's tip, starting at z = 0.4, needs about 0.064 s to reach the board,
    // well within ten frames.
    Frames(10);
    // Straight through the centre ring (no gravity) and stopped by the kinematic board.
    EXPECT_EQ(rec->triggers, std::vector<std::string>{"yello"});
    ASSERT_FALSE(rec->collisions.empty());
    EXPECT_EQ(rec->collisions[0].gameObject->name, "target");
    EXPECT_LT(arrow->transform().position().z, 10.0f);
}

}  // namespace
}  // namespace qf_test
