#include "tools/AimBot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "app/App.h"
#include "app/FrameDriver.h"
#include "dialogs/DialogLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "gameplay/Bow.h"
#include "gameplay/Flight.h"
#include "gameplay/LevelManager.h"
#include "progression/MapManager.h"

using namespace engine;

namespace tools {
namespace {

constexpr float kDt = Physics::kFixedStep;

float YawTo(glm::vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }
float PitchTo(glm::vec3 d) { return glm::degrees(std::asin(glm::clamp(glm::normalize(d).y, -1.0f, 1.0f))); }

// The bow as the player holds it: the arrow's pose relative to the camera stays put while aiming.
struct Shot {
    glm::vec3 eye{0};
    glm::vec3 arrowLocal{0};   // camera-local arrow position
    glm::quat arrowLocalRot{1, 0, 0, 0};
    float half = 0.4f;         // the arrow's tip ahead of its centre
    float force = 20;
    glm::vec2 lift{0};

    // Where the undrifted flight at these aim angles crosses the upright plane through p facing
    // the archer, and after how long.
    std::optional<glm::vec3> Crossing(float yaw, float pitch, glm::vec3 p, float* seconds) const {
        glm::quat r = Transform::EulerToQuat(glm::vec3(pitch, yaw, 0));
        glm::vec3 pos = eye + r * arrowLocal;
        glm::vec3 up = r * arrowLocalRot * glm::vec3(0, 1, 0);
        glm::vec3 v = up * force + glm::vec3(lift, 0);
        glm::vec3 n = p - eye;
        n.y = 0;
        n = glm::normalize(n);
        for (int k = 0; k < 240; ++k) {
            if (glm::length(v) > 1e-4f) up = Flight::SlerpDirection(up, glm::normalize(v), Flight::kArrowTurn * kDt);
            glm::vec3 vn = v + Physics::gravity() * kDt;
            glm::vec3 pn = pos + vn * kDt;
            glm::vec3 a = pos + up * half, b = pn + up * half;
            float da = glm::dot(a - p, n), db = glm::dot(b - p, n);
            if (da <= 0 && db >= 0) {
                float f = da == db ? 0.0f : da / (da - db);
                if (seconds) *seconds = (float(k) + f) * kDt;
                return a + (b - a) * f;
            }
            pos = pn;
            v = vn;
        }
        return std::nullopt;
    }
    // The aim angles that put the undrifted flight through p.
    bool AnglesFor(glm::vec3 p, glm::vec2& aim, float& seconds) const {
        aim = {YawTo(p - eye), -PitchTo(p - eye)};
        for (int i = 0; i < 25; ++i) {
            auto at = Crossing(aim.x, aim.y, p, &seconds);
            if (!at) {
                aim.y -= 2.0f;
                continue;
            }
            if (glm::length(*at - p) < 0.003f) return true;
            aim.x += YawTo(p - eye) - YawTo(*at - eye);
            aim.y -= PitchTo(p - eye) - PitchTo(*at - eye);
        }
        return false;
    }
};

// The aim rule's counters, to foresee where a run of drags leaves the pitch.
struct PitchRule {
    int yp, yn;
    float sp, sn, pitch;
    float ms, as, hi, lo;
    void Step(int dy) {
        if (dy > 0) {
            if (++yp > 5) { yn = 0; sn = 0.5f; sp += ms; }
        } else if (dy < 0) {
            if (++yn > 5) { sp = 0.5f; yp = 0; sn += ms; }
        }
        if (yp < 5 && pitch < hi) pitch += sn * as;
        if (yp > 5 && pitch > lo) pitch -= sp * as;
    }
};

struct Target {
    GameObject* object = nullptr;
    float radius = 0.15f;
};

// The scoring object a player would go for: a centre ring whose collider still counts, else any
// live scoring object; the nearest to the line of sight first.
Target PickTarget(glm::vec3 eye) {
    Target best;
    float bestAngle = 1e9f;
    auto consider = [&](GameObject* g, float radius) {
        auto* c = g ? g->GetComponent<Collider>() : nullptr;
        if (!c || !c->enabled() || !g->activeInHierarchy() || g->IsMarkedForDestroy()) return;
        glm::vec3 d = g->transform().position() - eye;
        if (d.z < 1.0f) return;
        float angle = std::abs(YawTo(d));
        if (angle < bestAngle) {
            bestAngle = angle;
            best = {g, radius};
        }
    };
    for (Collider* c : GameObject::FindObjectsOfType<Collider>()) {
        GameObject& g = c->gameObject();
        if (g.name == "yello") consider(&g, 0.15f * g.transform().lossyScale().x);
    }
    if (best.object) return best;
    for (GameObject* g : GameObject::FindGameObjectsWithTag("target")) consider(g, 0.3f);
    return best;
}

bool Playing() {
    return Bow::_gameStatus != GameStatus::gameWin && Bow::_gameStatus != GameStatus::gameOver &&
           Bow::_gameStatus != GameStatus::gameFailed;
}

}  // namespace

BotRun PlayLevel(app::App& app, app::FrameDriver& driver, int level, bool arcade) {
    BotRun run;
    run.level = level;
    run.arcade = arcade;
    MapManager::currentlevel = level;
    // The mode the player chose on the home screen.
    DialogLoader::startMode = arcade ? LIMIT::arcade : LIMIT::time;
    if (DialogLoader::_instance) DialogLoader::_instance->mode = DialogLoader::startMode;
    if (!app.LoadScene(std::to_string(level))) {
        run.why = "the scene does not load";
        return run;
    }
    if (driver.UntilLog("Level start " + std::to_string(level), 15) != app::FrameDriver::WaitResult::Found) {
        run.why = "the level does not start";
        return run;
    }
    const double start = driver.seconds();
    glm::vec2 drift{0};            // how far the wind carries the arrow off the reticle (world x, y)
    const glm::vec2 centre{app.engine().screenWidth / 2.0f, app.engine().screenHeight / 2.0f};

    while (Playing() && driver.seconds() - start < 600) {
        if (driver.Until([] { return Bow::_gameStatus == GameStatus::GenratedArrow || !Playing(); }, 10) !=
            app::FrameDriver::WaitResult::Found)
            break;
        if (!Playing()) break;
        Bow* bow = Bow::_instance;
        LevelManager* lm = LevelManager::_instance;
        if (!bow || !lm || !bow->mainCam) break;
        run.wind = lm->finalAirSpeed;
        driver.Press(centre);
        if (driver.Until([] { return Bow::_gameStatus == GameStatus::AdjustArrow; }, 2) != app::FrameDriver::WaitResult::Found)
            continue;  // the press did not raise the arrow (a dialog came up)

        Transform& cam = bow->mainCam->transform();
        Shot shot;
        shot.force = bow->force;
        // The wind board shows the speed and the direction; a practised player knows what the
        // bow pattern in use makes of them: the whole offset of the shot.
        shot.lift = bow->curveVal;
        const float L[4] = {float(lm->lookingEndPoint[0]), float(lm->lookingEndPoint[1]), float(lm->lookingEndPoint[2]),
                            float(lm->lookingEndPoint[3])};
        glm::vec3 lastTargetPos{0};
        bool haveLast = false;
        glm::vec3 shown{0}, meant{0};
        int frames = 0;
        bool released = false;
        while (!released && Bow::_gameStatus == GameStatus::AdjustArrow && frames < 12 * 60) {
            ++frames;
            shot.eye = cam.position();
            Transform& at = bow->currentArrow->transform();
            glm::quat inv = glm::inverse(cam.rotation());
            shot.arrowLocal = inv * (at.position() - shot.eye);
            shot.arrowLocalRot = inv * at.rotation();
            Target t = PickTarget(shot.eye);
            if (!t.object) break;
            glm::vec3 tp = t.object->transform().position();
            glm::vec3 vel = haveLast ? (tp - lastTargetPos) / kDt : glm::vec3(0);
            lastTargetPos = tp;
            haveLast = true;
            // Lead the target by the flight, then aim off against the drift.
            glm::vec2 aim{0};
            float flight = 1.0f;
            shot.AnglesFor(tp, aim, flight);
            glm::vec3 p = tp + vel * flight - glm::vec3(drift, 0.0f);
            if (!shot.AnglesFor(p, aim, flight)) break;
            aim.x = std::clamp(aim.x, L[1], L[0]);
            aim.y = std::clamp(aim.y, L[3], L[2]);

            const float yaw = bow->cam_X_Rot, pitch = bow->cam_Pitch_Rot;
            const float d = glm::length(p - shot.eye);
            const float tol = glm::degrees(std::atan(0.6f * std::max(t.radius, 0.1f) / d));
            const float yawStep = std::max(bow->speedX_positive, bow->speedX_negative) * lm->autoSpeed;
            const bool yawTurning = bow->x_Positive > 5 || bow->x_Negitive > 5;
            const bool pitchHeld = bow->y_Positive == 5;
            const float eyaw = aim.x - yaw, epitch = aim.y - pitch;
            if (frames > 6 && pitchHeld && std::abs(epitch) <= tol && std::abs(eyaw) <= std::max(tol, 0.55f * yawStep) &&
                std::abs(glm::dot(vel, vel)) < 400.0f) {
                shown = bow->laserEndPos;
                meant = p;
                driver.Release();
                released = true;
                ++run.arrows;
                break;
            }
            // Horizontal: turn toward the aim; once turning the aim cannot stop, so turn back
            // when it has gone past.
            int dx = 0;
            const bool goingRight = bow->x_Positive > 5;
            const bool goingLeft = bow->x_Negitive > 5;
            if (!yawTurning) {
                dx = eyaw > 0 ? 1 : -1;
            } else if (goingRight && eyaw < -tol) {
                dx = -1;
            } else if (goingLeft && eyaw > tol) {
                dx = 1;
            }
            // Vertical: foresee where holding (five upward frames from a sink, or six down and
            // five up from a rise) would leave the pitch, and start it when that meets the aim.
            PitchRule now{bow->y_Positive, bow->y_Negitive, bow->speedY_positive, bow->speedY_negative, pitch,
                          lm->mouseSpped, lm->autoSpeed, L[2], L[3]};
            auto hold = [&](PitchRule r) {
                if (r.yp > 5)
                    while (r.yp != 0) r.Step(-1);
                while (r.yp < 5) r.Step(1);
                return r.pitch;
            };
            int dy = 0;
            if (pitchHeld && std::abs(epitch) <= tol) {
                dy = 0;
            } else if (bow->y_Positive > 5) {
                // Rising: stop when the stop lands on the aim, else keep rising.
                dy = hold(now) <= aim.y + tol * 0.5f ? -1 : 0;
                if (bow->y_Negitive > 0 && bow->y_Negitive < 6) dy = -1;  // a stop under way
            } else if (bow->y_Positive == 5) {
                // Held off the aim: sink (six down) or rise (one up).
                dy = epitch > 0 ? -1 : 1;
            } else {
                // Sinking (fewer than five up): hold as soon as the hold lands at or past the aim;
                // if the aim is above, go up through the hold into a rise.
                if (bow->y_Positive > 0) dy = 1;  // a hold under way
                else if (epitch < 0) dy = 1;
                else dy = hold(now) >= aim.y - tol * 0.5f ? 1 : 0;
            }
            driver.Move(glm::vec2(float(dx), float(dy)), 1);
        }
        if (!released && Bow::_gameStatus == GameStatus::AdjustArrow) {
            shown = bow->laserEndPos;
            driver.Release();
            ++run.arrows;
        }
        const int hitsBefore = lm->rightThroughCount;
        driver.Until([bow] { return !Bow::_instance || bow->isCollide || !Playing(); }, 5);
        if (Bow::_instance && bow->isCollide && bow->currentArrow) {
            Transform& a = bow->currentArrow->transform();
            glm::vec3 tip = a.position() + a.up() * 0.4f;
            // Near the plane it was meant for: what is left over is taken off the next aims.
            glm::vec3 off = tip - meant;
            if (meant != glm::vec3(0) && std::abs(off.z) < 1.0f && glm::length(glm::vec2(off)) < 1.0f) drift += 0.5f * glm::vec2(off);
        }
        driver.Until([lm, hitsBefore] { return !LevelManager::_instance || lm->rightThroughCount > hitsBefore ||
                                              Bow::_gameStatus != GameStatus::ShootArrow; }, 1);
    }
    run.seconds = float(driver.seconds() - start);
    if (LevelManager* lm = LevelManager::_instance) run.hits = lm->init_targetArrow - lm->targetArrow;
    run.won = Bow::_gameStatus == GameStatus::gameWin;
    if (!run.won) run.why = Bow::_gameStatus == GameStatus::gameOver ? "game over" : "ran out of play";
    return run;
}

}  // namespace tools
