// Ray casts, as the bow finds the press on the aiming plane.
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"

namespace qf_test {
namespace {

// The camera's ray through a pixel (bottom-left origin), from its pose and a vertical field of
// view, built here by hand so the test does not depend on the renderer.
engine::Ray ScreenRay(const engine::Transform& cam, glm::vec2 px, float fovDeg = 60, glm::vec2 screen = {1280, 720}) {
    glm::vec2 ndc = px / screen * 2.0f - 1.0f;
    float t = std::tan(glm::radians(fovDeg) * 0.5f);
    glm::vec3 d = cam.forward() + cam.right() * (ndc.x * t * screen.x / screen.y) + cam.up() * (ndc.y * t);
    return engine::Ray{cam.position(), glm::normalize(d)};
}

class RaycastScene : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        cam = Object("Main Camera", {2, 1.5f, 0});
        cam->transform().SetEulerAngles({0, 90, 0});  // looking down +x
        wall = Object("wall", {12, 1.5f, 0});
        wallBox = Box(wall, glm::vec3(0.2f, 40, 40));
        hitArea = Object("hitArea", {7, 1.5f, 0});
        hitBox = Box(hitArea, glm::vec3(0.02f, 1, 1), true);
    }
    engine::GameObject* cam = nullptr;
    engine::GameObject* wall = nullptr;
    engine::GameObject* hitArea = nullptr;
    engine::BoxCollider* wallBox = nullptr;
    engine::BoxCollider* hitBox = nullptr;
};

TEST_F(RaycastScene, ScreenCentreHitsTheTriggerInFrontOfTheSolid) {
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(ScreenRay(cam->transform(), {640, 360}), hit));
    EXPECT_EQ(hit.collider, hitBox);
    EXPECT_EQ(hit.gameObject, hitArea);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 5.0f - 0.01f, 2e-3f);
    EXPECT_NEAR(hit.point.x, 7.0f - 0.01f, 2e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
}

TEST_F(RaycastScene, OffCentrePixelHitsThePlaneWhereTheCameraLooks) {
    // The upper-right quarter point misses the 1 m aiming plane and meets the wall.
    engine::Ray ray = ScreenRay(cam->transform(), {960, 540});
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, wallBox);
    float along = 12.0f - 0.1f - 2.0f;  // to the wall's near face
    float t = std::tan(glm::radians(30.0f));
    // Right of a camera looking down +x is -z; up is +y.
    EXPECT_NEAR(hit.point.z, -0.5f * t * (1280.0f / 720.0f) * along, 1e-2f);
    EXPECT_NEAR(hit.point.y, 1.5f + 0.5f * t * along, 1e-2f);
}

TEST_F(RaycastScene, SwitchedOffOrDestroyedCollidersAreNotHit) {
    engine::RaycastHit hit;
    engine::Ray ray{{0, 1.5f, 0}, {1, 0, 0}};
    hitBox->SetEnabled(false);
    ASSERT_TRUE(engine::Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, wallBox);
    hitBox->SetEnabled(true);
    hitArea->SetActive(false);
    ASSERT_TRUE(engine::Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, wallBox);
    hitArea->SetActive(true);
    engine::Destroy(hitArea);  // gone at once, before the end of the frame
    ASSERT_TRUE(engine::Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, wallBox);
}

TEST_F(RaycastScene, MaxDistanceAndMisses) {
    engine::RaycastHit hit;
    EXPECT_FALSE(engine::Physics::Raycast(engine::Ray{{0, 1.5f, 0}, {1, 0, 0}}, hit, 6.0f));
    EXPECT_TRUE(engine::Physics::Raycast(engine::Ray{{0, 1.5f, 0}, {1, 0, 0}}, hit, 7.5f));
    EXPECT_FALSE(engine::Physics::Raycast(engine::Ray{{0, 1.5f, 0}, {-1, 0, 0}}, hit));
    EXPECT_FALSE(engine::Physics::Raycast(engine::Ray{{0, 1.5f, 0}, {0, 0, 0}}, hit));  // no direction
}

TEST_F(RaycastScene, FarAwayCollidersAreHit) {
    engine::GameObject* far = Object("far", {0, 1.5f, -3000});
    engine::BoxCollider* box = Box(far, glm::vec3(10));
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(engine::Ray{{0, 1.5f, 0}, {0, 0, -1}}, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 2995.0f, 0.05f);
}

TEST_F(PhysicsTest, RayFindsTheChildColliderOfACompoundBody) {
    engine::GameObject* body = Object("body", {0, 0, 10});
    Body(body, 1.0f, false);
    engine::GameObject* left = Object("left", {-1, 0, 0}, &body->transform());
    engine::BoxCollider* l = Box(left, glm::vec3(0.5f));
    engine::GameObject* right = Object("right", {1, 0, 0}, &body->transform());
    engine::BoxCollider* r = Box(right, glm::vec3(0.5f));
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(engine::Ray{{1, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.collider, r);
    EXPECT_EQ(hit.gameObject, right);
    EXPECT_EQ(hit.rigidbody, body->GetComponent<engine::Rigidbody>());
    ASSERT_TRUE(engine::Physics::Raycast(engine::Ray{{-1, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.collider, l);
    EXPECT_FALSE(engine::Physics::Raycast(engine::Ray{{0, 0, 0}, {0, 0, 1}}, hit));  // the gap between
}

TEST_F(PhysicsTest, MeshCollidersAsTrianglesAndAsHull) {
    // A square of two triangles facing z, and the same points as a hull.
    std::vector<glm::vec3> quad{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    engine::GameObject* sheet = Object("sheet", {0, 0, 5});
    auto* m = sheet->AddComponent<engine::MeshCollider>();
    m->vertices = quad;
    m->indices = {0, 1, 2, 0, 2, 3, 0, 2, 99};  // the last triangle is broken and skipped
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(engine::Ray{{0.5f, 0.5f, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.collider, m);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_FALSE(engine::Physics::Raycast(engine::Ray{{1.5f, 0, 0}, {0, 0, 1}}, hit));

    engine::GameObject* blob = Object("blob", {0, 0, -5});
    auto* hull = blob->AddComponent<engine::MeshCollider>();
    hull->vertices = {{-1, -1, -1}, {1, -1, -1}, {0, 1, -1}, {0, 0, 1}};
    hull->convex = true;
    ASSERT_TRUE(engine::Physics::Raycast(engine::Ray{{0, 0, 0}, {0, 0, -1}}, hit));
    EXPECT_EQ(hit.collider, hull);
    EXPECT_NEAR(hit.distance, 4.0f, 0.01f);

    engine::GameObject* empty = Object("empty", {0, 0, 20});
    empty->AddComponent<engine::MeshCollider>();  // nothing to build: logged, inert
    ASSERT_TRUE(engine::Physics::Raycast(engine::Ray{{0.5f, 0.5f, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.collider, m);
}

}  // namespace
}  // namespace qf_test
