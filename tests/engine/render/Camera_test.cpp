// Camera math without a window: it uses engine.screenWidth/Height.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "support/CaseName.h"

using namespace engine;

namespace {

struct CameraCase {
    const char* name;
    glm::vec3 position;
    glm::vec3 euler;
    float fov;
    int width, height;
};
void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

class CameraMath : public ::testing::TestWithParam<CameraCase> {
protected:
    void SetUp() override {
        const CameraCase& c = GetParam();
        e.screenWidth = c.width;
        e.screenHeight = c.height;
        go = GameObject::Create("Main Camera");
        go->transform().SetPosition(c.position);
        go->transform().SetEulerAngles(c.euler);
        cam = go->AddComponent<Camera>();
        cam->fieldOfView = c.fov;
    }
    Engine e;
    GameObject* go = nullptr;
    Camera* cam = nullptr;
};

}  // namespace

TEST_P(CameraMath, CentreRayLooksStraightAhead) {
    const CameraCase& c = GetParam();
    Ray r = cam->ScreenPointToRay({c.width * 0.5f, c.height * 0.5f});
    glm::vec3 fwd = go->transform().forward();
    EXPECT_NEAR(glm::dot(r.direction, fwd), 1.0f, 1e-4f);
    // It starts on the near plane, in front of the camera.
    EXPECT_NEAR(glm::dot(r.origin - c.position, fwd), cam->nearClipPlane, 1e-3f);
}

TEST_P(CameraMath, ScreenPointRayAndWorldToScreenRoundTrip) {
    const CameraCase& c = GetParam();
    const glm::vec2 pixels[] = {{0, 0}, {float(c.width), float(c.height)}, {c.width * 0.2f, c.height * 0.9f}, {17, 3}};
    for (glm::vec2 px : pixels) {
        Ray r = cam->ScreenPointToRay(px);
        for (float dist : {1.0f, 12.5f, 80.0f}) {
            glm::vec3 s = cam->WorldToScreenPoint(r.GetPoint(dist));
            EXPECT_NEAR(s.x, px.x, 0.05f) << c.name << " at distance " << dist;
            EXPECT_NEAR(s.y, px.y, 0.05f) << c.name << " at distance " << dist;
            EXPECT_GT(s.z, 0.0f);
        }
    }
}

TEST_P(CameraMath, AxesOfTheScreenFollowTheCamera) {
    const CameraCase& c = GetParam();
    glm::vec3 ahead = c.position + go->transform().forward() * 10.0f;
    glm::vec3 centre = cam->WorldToScreenPoint(ahead);
    // Right of the camera is right on screen, up is up (origin at the bottom-left).
    EXPECT_GT(cam->WorldToScreenPoint(ahead + go->transform().right()).x, centre.x + 1);
    EXPECT_GT(cam->WorldToScreenPoint(ahead + go->transform().up()).y, centre.y + 1);
    EXPECT_NEAR(centre.z, 10.0f, 1e-3f);
    // Behind the camera the depth is negative.
    EXPECT_LT(cam->WorldToScreenPoint(c.position - go->transform().forward() * 3.0f).z, 0.0f);
    // The top edge of the picture is half the field of view above the axis.
    Ray topRay = cam->ScreenPointToRay({c.width * 0.5f, float(c.height)});
    float angle = glm::degrees(std::acos(glm::dot(topRay.direction, go->transform().forward())));
    EXPECT_NEAR(angle, c.fov * 0.5f, 0.01f);
}

// Seen from another pose, a point lands where it would with the camera moved there.
TEST_P(CameraMath, AnotherPoseProjectsAsTheCameraMovedThere) {
    const CameraCase& c = GetParam();
    const glm::vec3 eye = c.position + glm::vec3(-1, 0.5f, -5);
    const glm::quat turn = glm::angleAxis(glm::radians(25.77f), glm::vec3(0, 1, 0));
    const glm::vec3 points[] = {c.position + glm::vec3(0.3f, -0.2f, 4), c.position + glm::vec3(2, 1, 20)};
    std::vector<glm::vec3> fromPose;
    for (glm::vec3 p : points) fromPose.push_back(cam->WorldToScreenPoint(p, eye, turn));
    go->transform().SetPosition(eye);
    go->transform().SetRotation(turn);
    for (size_t i = 0; i < fromPose.size(); ++i) {
        glm::vec3 moved = cam->WorldToScreenPoint(points[i]);
        EXPECT_NEAR(fromPose[i].x, moved.x, 1e-3f);
        EXPECT_NEAR(fromPose[i].y, moved.y, 1e-3f);
        EXPECT_NEAR(fromPose[i].z, moved.z, 1e-4f);
    }
}

// A zoom narrows the picture onto its middle; a view model's points, squeezed, land where the
// unzoomed view put them, at the same depth (the bow stays put while the scene is magnified).
TEST_P(CameraMath, ZoomMagnifiesTheSceneAndTheSqueezeUndoesItForTheViewModel) {
    const CameraCase& c = GetParam();
    const glm::vec3 fwd = go->transform().forward(), right = go->transform().right(), up = go->transform().up();
    const glm::vec3 points[] = {c.position + fwd * 0.98f + right * 0.35f - up * 0.37f,
                                c.position + fwd * 20.0f + right * 1.5f + up * 0.4f};
    std::vector<glm::vec3> before;
    for (glm::vec3 p : points) before.push_back(cam->WorldToScreenPoint(p));
    EXPECT_EQ(cam->ViewModelSqueeze(), glm::mat4(1.0f)) << "no squeeze without a zoom";
    cam->zoom = 3.5f;
    const glm::vec2 middle(c.width * 0.5f, c.height * 0.5f);
    const glm::mat4 squeeze = cam->ViewModelSqueeze();
    for (size_t i = 0; i < before.size(); ++i) {
        glm::vec3 zoomed = cam->WorldToScreenPoint(points[i]);
        EXPECT_NEAR(glm::length(glm::vec2(zoomed) - middle), 3.5f * glm::length(glm::vec2(before[i]) - middle), 0.05f)
            << c.name;
        glm::vec3 kept = cam->WorldToScreenPoint(glm::vec3(squeeze * glm::vec4(points[i], 1.0f)));
        EXPECT_NEAR(kept.x, before[i].x, 0.02f) << c.name;
        EXPECT_NEAR(kept.y, before[i].y, 0.02f) << c.name;
        EXPECT_NEAR(kept.z, before[i].z, 1e-3f) << c.name << ": the depth is kept";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraMath,
    ::testing::Values(CameraCase{"default", {0, 0, 0}, {0, 0, 0}, 60, 1280, 720},
                      CameraCase{"raised, pitched and turned", {3, 1.6f, -4}, {12, -35, 0}, 55, 1280, 720},
                      CameraCase{"portrait window, rolled", {0, 2, 5}, {-5, 170, 20}, 40, 720, 1280},
                      CameraCase{"odd size", {-1, 0.5f, 2}, {0, 90, 0}, 75, 333, 201}),
    [](const auto& info) { return qf::CaseName(info.param.name); });

TEST(CameraMain, PrefersTheMainCameraAndSkipsHiddenOnes) {
    Engine e;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* other = GameObject::Create("Minimap")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), other);
    GameObject* mainGo = GameObject::Create("Main Camera");
    auto* mainCam = mainGo->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), mainCam);
    mainCam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), other);
    mainCam->SetEnabled(true);
    mainGo->SetActive(false);
    EXPECT_EQ(Camera::main(), other);
    mainGo->SetActive(true);
    auto* tagged = GameObject::Create("Eye");
    tagged->tag = "MainCamera";
    // Either a "Main Camera" name or the tag qualifies; the first one created wins.
    tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), mainCam);
}
