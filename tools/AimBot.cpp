#include "tools/AimBot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/App.h"
#include "app/FrameDriver.h"
#include "dialogs/DialogLoader.h"
#include "dialogs/GameOver.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "gameplay/Bow.h"
#include "gameplay/Flight.h"
#include "gameplay/LevelManager.h"
#include "progression/MapManager.h"
#include "progression/PrefKeys.h"
#include "tools/Sight.h"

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

struct Target {
    GameObject* object = nullptr;
    float radius = 0.15f;
};

// The scoring object a player would go for: a centre ring in sight, else any scoring object in
// sight; the nearest to the line of sight first.
Target PickTarget(glm::vec3 eye) {
    Target best;
    float bestAngle = 1e9f;
    auto consider = [&](GameObject* g, float radius) {
        // Only what the player can see is shot at: a live ring of a target that is still drawn.
        if (!g || !InSight(*g)) return;
        glm::vec3 d = g->transform().position() - eye;
        if (d.z < 1.0f) return;
        // A face turned away from the archer shows no ring to shoot at.
        if (glm::dot(glm::normalize(g->transform().rotation() * glm::vec3(0, 0, -1)), glm::normalize(-d)) < 0.6f) return;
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
    // No centre in sight: the other rings in sight, the smallest first.
    for (const auto& [name, r] : {std::pair<const char*, float>{"red", 0.30f}, {"blue", 0.45f}, {"black", 0.60f}, {"white", 0.75f}}) {
        if (best.object) return best;
        for (Collider* c : GameObject::FindObjectsOfType<Collider>()) {
            GameObject& g = c->gameObject();
            if (g.name == name) consider(&g, r * g.transform().lossyScale().x);
        }
    }
    if (best.object) return best;
    for (GameObject* g : GameObject::FindGameObjectsWithTag("target")) consider(g, 0.3f);
    return best;
}

bool Playing() {
    return Bow::_gameStatus != GameStatus::gameWin && Bow::_gameStatus != GameStatus::gameOver &&
           Bow::_gameStatus != GameStatus::gameFailed;
}

glm::vec2 Direct(glm::vec3 eye, glm::vec3 p) { return {YawTo(p - eye), -PitchTo(p - eye)}; }

// The player model's own draws (the game's random generator is left to the game): splitmix64,
// and Gaussians by Box-Muller, the same on every platform.
class Draws {
public:
    explicit Draws(uint64_t seed) : state_(seed ^ 0x5DEECE66DA3B1F27ull) {}
    double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
    float Gauss(float mean, float sigma) {
        if (sigma <= 0) return mean;
        const double u1 = std::max(Uniform(), 1e-300), u2 = Uniform();
        return mean + sigma * float(std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2));
    }

private:
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint64_t state_;
};

// What one arrow's person gets wrong (all zero for the perfect player).
struct ArrowSlips {
    float think = 0;       // seconds before the press
    glm::vec2 aim{0};      // degrees added to the aim meant
    int releaseFrames = 0; // > 0: let go that many frames late; < 0: that many early
    int leadFrames = 0;    // frames added to the foreseen arrival on a moving target
    float gain = 0.5f;     // part of the last miss taken off the next aim
};

ArrowSlips DrawSlips(const PlayerModel& p, Draws& d) {
    ArrowSlips s;
    if (p.perfect()) return s;
    // Drawn in a fixed order, all of them every arrow, so one slip does not shift the others.
    s.think = std::max(p.thinkMin, d.Gauss(p.thinkMean, p.thinkSigma));
    s.aim = {d.Gauss(0, p.aimSigma), d.Gauss(0, p.aimSigma)};
    s.releaseFrames = int(std::lround(d.Gauss(0, p.releaseSigma) / kDt));
    s.leadFrames = int(std::lround(d.Gauss(0, p.leadSigma) / kDt));
    s.gain = std::clamp(d.Gauss(p.correctGain, p.correctSigma), 0.0f, 1.2f);
    return s;
}

// The wind as read off the board: its drift (the offset beyond the undrifted 5.6 lift) turned by
// the misjudged direction and scaled by the misjudged strength.
glm::vec2 JudgedLift(glm::vec2 curve, float speedErr, float dirErrDeg) {
    if (curve == glm::vec2(0)) return curve;  // no wind: nothing on the board to misjudge
    const glm::vec2 base{0.0f, 5.6f};
    const glm::vec2 d = curve - base;
    const float c = std::cos(glm::radians(dirErrDeg)), s = std::sin(glm::radians(dirErrDeg));
    return base + (1.0f + speedErr) * glm::vec2(c * d.x - s * d.y, s * d.x + c * d.y);
}

// The aim rule, as the README and the bow apply it: counts per direction, speed factors, limits.
struct AxisCount {
    int p = 0, n = 0;
    float sp = 0.5f, sn = 0.5f;
    void Count(int move, float ms) {
        if (move > 0) {
            if (++p > 5) { n = 0; sn = 0.5f; sp += ms; }
        } else if (move < 0) {
            if (++n > 5) { sp = 0.5f; p = 0; sn += ms; }
        }
    }
};
struct AimState {
    AxisCount x, y;
    float yaw = 0, pitch = 0;
};
struct Rule {
    float ms = 0, as = 0;
    float L[4] = {0, 0, 0, 0};
    void Step(AimState& a, int dx, int dy) const {
        a.x.Count(dx, ms);
        a.y.Count(dy, ms);
        if (a.x.p > 5 && a.yaw < L[0]) a.yaw += a.x.sp * as;
        if (a.x.n > 5 && a.yaw > L[1]) a.yaw -= a.x.sn * as;
        if (a.y.p < 5 && a.pitch < L[2]) a.pitch += a.y.sn * as;
        if (a.y.p > 5 && a.pitch > L[3]) a.pitch -= a.y.sp * as;
    }
};

// The first vertical move of the quickest way to hold the pitch at `goal` (within tol), out of
// three kinds of plan: let it sink, then five frames up to hold; count six down (a rise turns
// into a sink), let it sink, hold; rise (one frame past five up, more to rise faster), let it
// rise, six down, let it sink, hold.
int PlanPitch(const Rule& rule, const AimState& from, float goal, float tol) {
    struct Best { int len = 1 << 30; float err = 1e9f; int first = 0; } best;
    auto consider = [&](const std::vector<int>& moves, int len, const AimState& end) {
        if (end.y.p != 5) return;
        float err = std::abs(end.pitch - goal);
        bool ok = err <= tol, bestOk = best.err <= tol;
        if ((ok && (!bestOk || len < best.len)) || (!ok && !bestOk && err < best.err)) {
            best.len = len;
            best.err = err;
            best.first = moves.empty() ? 0 : moves[0];
        }
    };
    // Runs a plan: segments of (move, frames); frames < 0 means "until the switch" (the count
    // that way passes five), and a final "up until held".
    auto runPlan = [&](std::initializer_list<std::pair<int, int>> segs) {
        AimState a = from;
        std::vector<int> moves;
        for (auto [m, k] : segs) {
            if (k < 0) {
                int guard = 0;
                if (m < 0) {
                    // Down until the rise has turned into a sink (the up count reset).
                    do { rule.Step(a, 0, -1); moves.push_back(-1); } while (a.y.n <= 5 && ++guard < 12);
                } else {
                    do { rule.Step(a, 0, 1); moves.push_back(1); } while (a.y.p <= 5 && ++guard < 12);
                }
            } else {
                for (int i = 0; i < k; ++i) { rule.Step(a, 0, m); moves.push_back(m); }
            }
        }
        if (a.y.p > 5) return;
        while (a.y.p < 5) { rule.Step(a, 0, 1); moves.push_back(1); }
        consider(moves, int(moves.size()), a);
    };
    for (int w = 0; w <= 150; ++w) runPlan({{0, w}});
    for (int w = 0; w <= 120; ++w) runPlan({{-1, -1}, {0, w}});
    for (int u = 0; u <= 8; ++u)
        for (int w = 0; w <= 60; w += (w < 20 ? 1 : 2))
            for (int w2 = 0; w2 <= 8; ++w2) runPlan({{1, -1}, {1, u}, {0, w}, {-1, -1}, {0, w2}});
    return best.first;
}

// The first horizontal move of the soonest release that puts the aim on what is wanted: moves
// one way for m frames (the turn takes hold on the sixth and speeds up with each more), then lets
// the turn run; release after n frames. *release = n of the plan chosen (0: release now), -1
// when no plan meets the aim.
int PlanYaw(const Rule& rule, const AimState& from, const std::vector<glm::vec2>& wanted, const std::vector<bool>& ok,
            float tol, bool pitchHeld, int* release, bool mustShoot) {
    const int horizon = int(wanted.size()) - 1;
    struct Best { int n = 1 << 30; float err = 1e9f; int first = 0; } best;
    bool found = false;
    auto check = [&](int n, const AimState& a, int first) {
        if (!ok[size_t(n)]) return;
        float ey = std::abs(a.yaw - wanted[size_t(n)].x), ep = std::abs(a.pitch - wanted[size_t(n)].y);
        float err = std::max(ey, ep);
        bool good = pitchHeld && ey <= tol * 0.6f && ep <= tol;
        if (good && (!found || n < best.n || (n == best.n && err < best.err))) {
            found = true;
            best = {n, err, first};
        } else if (!found && err < best.err) {
            best = {n, err, first};
        }
    };
    check(0, from, 0);
    for (int d : {1, -1})
        for (int m = 0; m <= 14; ++m) {
            if (m == 0 && d < 0) continue;
            AimState a = from;
            for (int n = 1; n <= horizon; ++n) {
                int mv = n <= m ? d : 0;
                rule.Step(a, mv, 0);
                check(n, a, m > 0 ? d : 0);
                if (found && n >= best.n) break;
            }
        }
    if (found) {
        *release = best.n;
        return best.n == 0 ? 0 : best.first;
    }
    *release = mustShoot ? 0 : -1;
    // Nothing meets the aim yet: keep still if the view is still, else head for the best.
    if (from.x.p <= 5 && from.x.n <= 5) return 0;
    return best.first;
}

// What a player sees of the scoring objects: where each was, frame by frame, so that a moving
// one can be foreseen. Repeating movements are foreseen by their rhythm (where the target was one
// and two rounds ago at the same moment, if the two agree) or by finding the stretch of the past
// that moved as the last few frames did; a target at rest is taken to stay.
class Watcher {
public:
    void Observe(uint64_t frame) {
        if (frame == lastFrame_) return;
        lastFrame_ = frame;
        std::vector<GameObject*> live;
        for (Collider* c : GameObject::FindObjectsOfType<Collider>()) {
            GameObject& g = c->gameObject();
            const bool ring = g.name == "yello" || g.name == "red" || g.name == "blue" || g.name == "black" || g.name == "white";
            if ((ring || g.CompareTag("target")) && std::find(live.begin(), live.end(), &g) == live.end())
                live.push_back(&g);
        }
        for (auto it = tracks_.begin(); it != tracks_.end();) {
            if (std::find(live.begin(), live.end(), it->first) == live.end()) {
                // Gone: kept a moment in case the same target comes back as a new object (the
                // copy of a falling target, say), which a player takes for the same one.
                periods_.erase(it->first);
                lost_[it->second.key] = {frame, std::move(it->second.h)};
                it = tracks_.erase(it);
            } else {
                ++it;
            }
        }
        for (GameObject* g : live) {
            auto found = tracks_.find(g);
            if (found == tracks_.end()) {
                Track t{KeyOf(*g), {}, {}, 0};
                auto l = lost_.find(t.key);
                if (l != lost_.end() && frame - l->second.first < 5) t.h = std::move(l->second.second);
                if (l != lost_.end()) lost_.erase(l);
                found = tracks_.emplace(g, std::move(t)).first;
            }
            auto& h = found->second.h;
            h.push_back(g->transform().position());
            // A start after a rest of a few frames: when the moves begin.
            const size_t m = h.size();
            if (m >= 5 && glm::length(h[m - 1] - h[m - 2]) > 1e-3f && glm::length(h[m - 2] - h[m - 5]) <= 1e-3f)
                found->second.starts.push_back(found->second.base + int(m) - 1);
            if (h.size() > 3000) {
                h.erase(h.begin(), h.begin() + 1000);
                found->second.base += 1000;
            }
            if (found->second.starts.size() > 8) found->second.starts.erase(found->second.starts.begin());
        }
    }
    void SetEye(glm::vec3 eye) { eye_ = eye; }
    // At rest now and staying so for k more frames by the beat of its moves.
    bool RestingFor(GameObject* g, int k) const {
        auto it = tracks_.find(g);
        if (it == tracks_.end() || it->second.h.size() < 3) return false;
        const auto& h = it->second.h;
        const int left = UntilNextStart(it->second);
        return left >= 0 && k < left - 2 && glm::length(h[h.size() - 3] - h.back()) <= 1e-3f;
    }
    bool Still(GameObject* g, int frames = 30) const {
        auto it = tracks_.find(g);
        if (it == tracks_.end() || it->second.h.size() < size_t(frames)) return false;
        const auto& h = it->second.h;
        for (size_t i = h.size() - size_t(frames); i < h.size(); ++i)
            if (glm::length(h[i] - h.back()) > 0.01f) return false;
        return true;
    }
    // Where g will be k frames after the latest one seen; nullopt when there is no telling.
    std::optional<glm::vec3> Predict(GameObject* g, int k, bool anyway) {
        auto it = tracks_.find(g);
        if (it == tracks_.end() || it->second.h.empty()) return std::nullopt;
        const auto& h = it->second.h;
        const int n = int(h.size());
        const glm::vec3 cur = h.back();
        if (n < 2) return anyway ? std::optional<glm::vec3>(cur) : std::nullopt;
        bool movedEver = false;
        for (int i = std::max(0, n - 1200); i < n; ++i)
            if (glm::length(h[size_t(i)] - cur) > 0.01f) { movedEver = true; break; }
        if (!movedEver && n >= 10) return cur;
        // The rhythm.
        int P = Period(g, h);
        if (P > 0) {
            int i1 = n - 1 + k - P, i2 = n - 1 + k - 2 * P;
            while (i1 > n - 1) { i1 -= P; i2 -= P; }
            if (i2 >= 0 && n - 1 - 2 * P >= 0) {
                glm::vec3 a1 = h[size_t(i1)], a2 = h[size_t(i2)];
                if (glm::length(a1 - a2) < 0.04f) return a1;
                glm::vec3 d1 = a1 - h[size_t(n - 1 - P)], d2 = a2 - h[size_t(n - 1 - 2 * P)];
                if (glm::length(d1 - d2) < 0.04f) return cur + d1;
            }
        }
        // Moves that begin on a steady beat and rest in between: a target at rest stays until the
        // next beat, and a shot is for while it rests, its face toward the archer.
        const int left = UntilNextStart(it->second);
        if (left >= 0 && n >= 3 && glm::length(h[size_t(n - 3)] - cur) <= 1e-3f) {
            if (k < left - 2 && FacesArcher(g, eye_)) return cur;
            if (!anyway) return std::nullopt;
        }
        // The stretch of the past that moved like the last frames.
        const int W = 15;
        if (n > W + k + 10) {
            float bestErr = 1e9f;
            int bestTau = -1;
            for (int tau = W - 1; tau + k <= n - 1 - 5; ++tau) {
                float e = 0;
                for (int i = 0; i < W && e < bestErr; ++i) {
                    glm::vec3 a = h[size_t(tau - i)] - h[size_t(tau)], b = h[size_t(n - 1 - i)] - cur;
                    e += glm::dot(a - b, a - b);
                }
                if (e < bestErr) { bestErr = e; bestTau = tau; }
            }
            float moved = glm::length(h[size_t(n - W)] - cur);
            if (bestTau >= 0 && std::sqrt(bestErr / W) < 0.01f && moved > 0.02f) return cur + h[size_t(bestTau + k)] - h[size_t(bestTau)];
        }
        if (Still(g, 30)) return cur;
        if (anyway) {
            glm::vec3 v = (cur - h[size_t(n - 2)]);
            return cur + v * float(k);
        }
        return std::nullopt;
    }

private:
    // The number of frames after which the target's moving and resting repeat (0: none found).
    int Period(GameObject* g, const std::vector<glm::vec3>& h) {
        auto& cached = periods_[g];
        const int n = int(h.size());
        if (cached.second && n - cached.second < 60) return cached.first;
        cached.second = n;
        cached.first = 0;
        std::vector<char> moving(size_t(n), 0);
        int movingFrames = 0;
        for (int i = 1; i < n; ++i) movingFrames += moving[size_t(i)] = glm::length(h[size_t(i)] - h[size_t(i - 1)]) > 1e-3f;
        // Never at rest: no rhythm of moving and resting to tell.
        if (movingFrames > (n - 1) * 95 / 100) return 0;
        float bestMiss = 1;
        for (int P = 45; P <= 600 && 2 * P + 60 <= n; ++P) {
            int miss = 0, count = 0;
            for (int i = std::max(P + 1, n - 900); i < n; ++i, ++count) miss += moving[size_t(i)] != moving[size_t(i - P)];
            if (count < 60) continue;
            float f = float(miss) / float(count);
            if (f < bestMiss - 0.01f) { bestMiss = f; cached.first = P; }
        }
        if (bestMiss > 0.04f) cached.first = 0;
        return cached.first;
    }
    // A target is known by its name and its parent.
    static std::string KeyOf(GameObject& g) {
        const Transform* p = g.transform().parent();
        return std::to_string(reinterpret_cast<uintptr_t>(p)) + "/" + g.name;
    }
    struct Track {
        std::string key;
        std::vector<glm::vec3> h;
        std::vector<int> starts;  // where in the whole track each move began after a rest
        int base = 0;             // the whole track's index of h[0]
    };
    // Frames from the latest one seen until the next move begins, when the moves begin on a
    // steady beat (each start a whole number of beats after the one before); -1 when there is no
    // beat to tell.
    int UntilNextStart(const Track& t) const {
        const auto& s = t.starts;
        if (s.size() < 4) return -1;
        int beat = 1 << 30;
        for (size_t i = 1; i < s.size(); ++i) beat = std::min(beat, s[i] - s[i - 1]);
        if (beat < 30) return -1;
        for (size_t i = 1; i < s.size(); ++i) {
            int d = s[i] - s[i - 1];
            int r = d % beat;
            if (std::min(r, beat - r) > 2) return -1;
        }
        const int now = t.base + int(t.h.size()) - 1;
        int next = s.back() + beat;
        while (next <= now) next += beat;
        return next - now;
    }
    // The target's face (its rings face its -Z) turned enough toward the archer to take an arrow.
    static bool FacesArcher(GameObject* g, glm::vec3 eye) {
        glm::vec3 face = g->transform().rotation() * glm::vec3(0, 0, -1);
        glm::vec3 to = eye - g->transform().position();
        return glm::dot(glm::normalize(face), glm::normalize(to)) > 0.6f;
    }
    glm::vec3 eye_{0};
    uint64_t lastFrame_ = ~uint64_t(0);
    std::map<GameObject*, Track> tracks_;
    std::map<std::string, std::pair<uint64_t, std::vector<glm::vec3>>> lost_;
    std::map<GameObject*, std::pair<int, int>> periods_;
};

// One frame's aim, as the planner settles it.
struct AimStep {
    bool hold = false;     // no face to shoot at just now: keep still this frame
    bool lost = false;     // no aim puts the flight on the target: stop aiming this arrow
    bool release = false;  // the aim meets what is wanted: let go
    int dx = 0, dy = 0;    // the drag of this frame when neither
    GameObject* target = nullptr;
    int flightFrames = 0;  // how long the arrow will fly to the target
};

// Picks the aim of one arrow frame by frame: the target, where it will be when the arrow arrives
// (what the watcher foresees), the aim angles that carry the flight there, and the drag or the
// release that brings the aim rule onto them.
class AimPlanner {
public:
    AimPlanner(Watcher& watch, const Rule& rule, const ArrowSlips& slip, glm::vec2 drift)
        : watch_(watch), rule_(rule), slip_(slip), drift_(drift) {}

    // `frames`: the frames aimed so far, this one included; `cap`: when the bow shoots by itself.
    AimStep Plan(const Shot& shot, const AimState& now, int frames, int cap) {
        AimStep step;
        Target t = PickTarget(shot.eye);
        if (!t.object) {
            step.hold = true;
            return step;
        }
        step.target = t.object;
        const glm::vec3 tp = t.object->transform().position();
        // The aim for the target where it is: its offset from the straight line to it carries
        // over to the nearby points the target will be at.
        glm::vec2 aim0{0};
        float flight = 1.0f;
        if (!shot.AnglesFor(tp - glm::vec3(drift_, 0.0f), aim0, flight)) {
            step.lost = true;
            return step;
        }
        const glm::vec2 offset = aim0 - Direct(shot.eye, tp - glm::vec3(drift_, 0.0f));
        step.flightFrames = int(std::lround(flight / kDt));
        Foresee(shot, t.object, offset, step.flightFrames, frames > cap - 90);
        const float d = glm::length(tp - shot.eye);
        float tol = glm::degrees(std::atan(0.7f * t.radius / d));
        tol *= 1.0f + float(frames) / 400.0f;  // a player settles for less as the bar runs down
        const float pitchGoal = PitchGoal(now, tol);
        const bool held = now.y.p == 5;
        const bool pitchSettled = held && std::abs(now.pitch - pitchGoal) <= tol;
        if (!pitchSettled) step.dy = PlanPitch(rule_, now, pitchGoal, tol);
        if (pitchSettled || now.x.p > 5 || now.x.n > 5) {
            int release = -1;
            step.dx = PlanYaw(rule_, now, wanted_, wantedOk_, tol, pitchSettled, &release, frames >= cap - 1);
            const bool early = slip_.releaseFrames < 0 && release > 0 && release <= -slip_.releaseFrames;
            step.release = pitchSettled && (release == 0 || early);
        }
        return step;
    }

private:
    static constexpr int kHorizon = 150;

    // What the aim must be if the arrow leaves n frames from now, for n up to the horizon (where
    // there is no telling, the frame is left out).
    void Foresee(const Shot& shot, GameObject* target, glm::vec2 offset, int flightFrames, bool urgent) {
        wanted_.assign(size_t(kHorizon + 1), glm::vec2(0));
        wantedOk_.assign(size_t(kHorizon + 1), false);
        for (int n = 0; n <= kHorizon; ++n) {
            auto p = watch_.Predict(target, std::max(1, n + flightFrames + 1 + slip_.leadFrames), urgent);
            if (!p) continue;
            glm::vec2& w = wanted_[size_t(n)];
            w = Direct(shot.eye, *p - glm::vec3(drift_, 0.0f)) + offset + slip_.aim;
            w.x = std::clamp(w.x, rule_.L[1], rule_.L[0]);
            w.y = std::clamp(w.y, rule_.L[3], rule_.L[2]);
            wantedOk_[size_t(n)] = true;
        }
    }

    // The pitch the shot will want: the soonest wanted aim. A target that moves up and down
    // through the coming frames: hold a height it will pass and let go as it comes by, rather
    // than chase it.
    float PitchGoal(const AimState& now, float tol) const {
        int firstOk = -1;
        for (int n = 0; n <= kHorizon; ++n)
            if (wantedOk_[size_t(n)]) { firstOk = n; break; }
        const bool held = now.y.p == 5;
        float goal = firstOk >= 0 ? wanted_[size_t(firstOk)].y : now.pitch;
        if (firstOk < 0 && !held) goal = now.pitch;
        float lo = 1e9f, hi = -1e9f;
        for (int n = 0; n <= kHorizon; ++n)
            if (wantedOk_[size_t(n)]) { lo = std::min(lo, wanted_[size_t(n)].y); hi = std::max(hi, wanted_[size_t(n)].y); }
        if (firstOk >= 0 && hi - lo > 2 * tol) {
            if (held && now.pitch >= lo && now.pitch <= hi) goal = now.pitch;
            else goal = std::clamp(now.pitch, lo + 0.25f * (hi - lo), hi - 0.25f * (hi - lo));
        }
        return goal;
    }

    Watcher& watch_;
    const Rule& rule_;
    const ArrowSlips& slip_;
    const glm::vec2 drift_;
    std::vector<glm::vec2> wanted_;
    std::vector<bool> wantedOk_;
};

// The aim the bow holds now, as the aim rule counts it.
AimState AimOf(const Bow& bow) {
    return {{bow.x_Positive, bow.x_Negitive, bow.speedX_positive, bow.speedX_negative},
            {bow.y_Positive, bow.y_Negitive, bow.speedY_positive, bow.speedY_negative},
            bow.cam_X_Rot, bow.cam_Pitch_Rot};
}

// One attempt at a level, arrow by arrow: raise it, aim it (the planner), then follow the shot to
// its end and take what it missed by off the next aims.
class Attempt {
public:
    Attempt(app::App& app, app::FrameDriver& driver, int level, bool arcade, const PlayerModel& player, uint64_t seed)
        : app_(app), driver_(driver), player_(player), draws_(seed) {
        run_.level = level;
        run_.arcade = arcade;
    }

    BotRun Play() {
        if (!Begin()) return run_;
        for (;;) {
            while (Playing() && driver_.seconds() - start_ < 600) {
                Arrow arrow;
                const Raised raised = Raise(arrow);
                if (raised == Raised::Stop) break;
                if (raised == Raised::Again) continue;
                const Aimed aimed = Aim(arrow);
                FollowShot(arrow, aimed);
            }
            if (Bow::_gameStatus != GameStatus::gameOver || run_.continues >= player_.continues || !Continue()) break;
            ++run_.continues;
        }
        run_.seconds = float(driver_.seconds() - start_);
        NoteHits();
        if (LevelManager* lm = LevelManager::_instance) run_.hits = lm->init_targetArrow - lm->targetArrow;
        run_.won = Bow::_gameStatus == GameStatus::gameWin;
        if (!run_.won) run_.why = Bow::_gameStatus == GameStatus::gameOver ? "game over" : "ran out of play";
        return run_;
    }

private:
    // The arrow on the string and what the player gets wrong with it.
    struct Arrow {
        Bow* bow = nullptr;
        LevelManager* lm = nullptr;
        ArrowSlips slip;
    };
    enum class Raised { Stop, Again, Yes };
    // Where the arrow was meant to go when it left.
    struct Aimed {
        glm::vec3 meant{0};
        bool meantStill = false;  // at a target at rest, so a miss tells how far the aim was off
    };

    // After a loss: pays the game over dialog's gems for 3 more arrows or 30 more seconds, as a
    // player with gems to spare does, and waits until the next arrow is on its way.
    bool Continue() {
        if (PlayerPrefs::GetInt(PrefKeys::gems) < GameOver::kContinuePrice) PlayerPrefs::SetInt(PrefKeys::gems, GameOver::kContinuePrice);
        const std::string button = run_.arcade ? "buyArrow" : "buyTime";
        auto shown = [&] {
            engine::GameObject* b = engine::GameObject::Find(button);
            return b && b->activeInHierarchy();
        };
        if (driver_.Until([&] { Observe(); return shown(); }, 15) != app::FrameDriver::WaitResult::Found) return false;
        // The dialog grows in: tap once it has, again if the first tap came too soon.
        for (int tries = 0; tries < 10 && Bow::_gameStatus == GameStatus::gameOver; ++tries) {
            driver_.Seconds(0.5);
            if (shown()) driver_.Tap(button);
            driver_.Until([&] { Observe(); return Bow::_gameStatus != GameStatus::gameOver; }, 1.5);
        }
        return driver_.Until([&] { Observe(); return Bow::_gameStatus == GameStatus::GenratedArrow; }, 10) ==
               app::FrameDriver::WaitResult::Found;
    }

    // Loads the level in the mode the player chose and waits for its start.
    bool Begin() {
        MapManager::currentlevel = run_.level;
        // The mode the player chose on the home screen.
        DialogLoader::startMode = run_.arcade ? LIMIT::arcade : LIMIT::time;
        if (DialogLoader::_instance) DialogLoader::_instance->mode = DialogLoader::startMode;
        if (!app_.LoadScene(std::to_string(run_.level))) {
            run_.why = "the scene does not load";
            return false;
        }
        if (driver_.Until([&] { Observe(); return driver_.HasLogSinceStart("Level start " + std::to_string(run_.level)); }, 15) !=
            app::FrameDriver::WaitResult::Found) {
            run_.why = "the level does not start";
            return false;
        }
        start_ = driver_.seconds();
        centre_ = {app_.engine().screenWidth / 2.0f, app_.engine().screenHeight / 2.0f};
        // The board is read once, at the start of the attempt.
        windSpeedErr_ = player_.perfect() ? 0.0f : draws_.Gauss(0, player_.windSpeedSigma);
        windDirErr_ = player_.perfect() ? 0.0f : draws_.Gauss(0, player_.windDirSigma);
        return true;
    }

    void Observe() { watch_.Observe(driver_.frames()); }

    // Waits for the next arrow, thinks, and presses to raise it onto the string.
    Raised Raise(Arrow& arrow) {
        if (driver_.Until([&] { Observe(); return Bow::_gameStatus == GameStatus::GenratedArrow || !Playing(); }, 10) !=
            app::FrameDriver::WaitResult::Found)
            return Raised::Stop;
        if (!Playing()) return Raised::Stop;
        arrow.bow = Bow::_instance;
        arrow.lm = LevelManager::_instance;
        if (!arrow.bow || !arrow.lm || !arrow.bow->mainCam) return Raised::Stop;
        run_.wind = arrow.lm->finalAirSpeed;
        NoteHits();
        arrow.slip = DrawSlips(player_, draws_);
        if (arrow.slip.think > 0) {
            driver_.Until([&] { Observe(); return !Playing() || Bow::_gameStatus != GameStatus::GenratedArrow; }, arrow.slip.think);
            if (!Playing()) return Raised::Stop;
            if (Bow::_gameStatus != GameStatus::GenratedArrow) return Raised::Again;
        }
        driver_.Press(centre_);
        if (driver_.Until([&] { Observe(); return Bow::_gameStatus == GameStatus::AdjustArrow; }, 2) != app::FrameDriver::WaitResult::Found)
            return Raised::Again;  // the press did not raise the arrow (a dialog came up)
        return Raised::Yes;
    }

    // Drags frame by frame as the planner says and lets go when it says so (or when the bow is
    // about to shoot by itself).
    Aimed Aim(const Arrow& arrow) {
        Bow* bow = arrow.bow;
        LevelManager* lm = arrow.lm;
        Transform& cam = bow->mainCam->transform();
        Shot shot;
        shot.force = bow->force;
        // The wind board shows the speed and the direction; a practised player knows what the
        // bow pattern in use makes of them: the whole offset of the shot.
        shot.lift = player_.perfect() ? bow->curveVal : JudgedLift(bow->curveVal, windSpeedErr_, windDirErr_);
        Rule rule;
        rule.ms = lm->mouseSpped;
        rule.as = lm->autoSpeed;
        for (int i = 0; i < 4; ++i) rule.L[i] = float(lm->lookingEndPoint[size_t(i)]);
        AimPlanner planner(watch_, rule, arrow.slip, drift_);
        Aimed aimed;
        int frames = 0;
        bool released = false;
        const int cap = 13 * 60;  // the bow shoots by itself after 14 s
        while (!released && Bow::_gameStatus == GameStatus::AdjustArrow && frames < cap) {
            ++frames;
            Observe();
            shot.eye = cam.position();
            watch_.SetEye(shot.eye);
            Transform& at = bow->currentArrow->transform();
            glm::quat inv = glm::inverse(cam.rotation());
            shot.arrowLocal = inv * (at.position() - shot.eye);
            shot.arrowLocalRot = inv * at.rotation();
            const AimStep step = planner.Plan(shot, AimOf(*bow), frames, cap);
            if (step.hold) {
                driver_.Move(glm::vec2(0.0f), 1);
                continue;
            }
            if (step.lost) break;
            if (step.release) {
                aimed.meant = *watch_.Predict(step.target, step.flightFrames + 1, true);
                aimed.meantStill = watch_.Still(step.target) || watch_.RestingFor(step.target, step.flightFrames + 1);
                LetGo(arrow.slip);
                released = true;
                break;
            }
            driver_.Move(glm::vec2(float(step.dx), float(step.dy)), 1);
        }
        if (!released && Bow::_gameStatus == GameStatus::AdjustArrow) {
            NoteShot();
            driver_.Release();
        }
        return aimed;
    }

    // A late release: the finger rests a moment longer while the view turns on; the bow may let
    // go by itself meanwhile.
    void LetGo(const ArrowSlips& slip) {
        for (int k = 0; k < slip.releaseFrames && Bow::_gameStatus == GameStatus::AdjustArrow; ++k) {
            driver_.Move(glm::vec2(0.0f), 1);
            Observe();
        }
        NoteShot();
        if (Bow::_gameStatus == GameStatus::AdjustArrow) driver_.Release();
    }

    // Watches the arrow until it ends; what is left between where it ended and where it was meant
    // to go on a target at rest is taken off the next aims. Then waits for the hit to count.
    void FollowShot(const Arrow& arrow, const Aimed& aimed) {
        Bow* bow = arrow.bow;
        LevelManager* lm = arrow.lm;
        const int hitsBefore = lm->rightThroughCount;
        driver_.Until([&] { Observe(); return !Bow::_instance || bow->isCollide || !Playing(); }, 5);
        if (Bow::_instance && bow->isCollide && bow->currentArrow && aimed.meantStill) {
            Transform& a = bow->currentArrow->transform();
            glm::vec3 tip = a.position() + a.up() * 0.4f;
            // Near the plane it was meant for: what is left over is taken off the next aims.
            glm::vec3 off = tip - aimed.meant;
            if (aimed.meant != glm::vec3(0) && std::abs(off.z) < 1.0f && glm::length(glm::vec2(off)) < 1.0f)
                drift_ += arrow.slip.gain * glm::vec2(off);
        }
        driver_.Until([&] { Observe(); return !LevelManager::_instance || lm->rightThroughCount > hitsBefore ||
                                              Bow::_gameStatus != GameStatus::ShootArrow; }, 1);
    }

    // Each scoring hit with the arrow that made it and the clock when that arrow left: what the
    // level's limits are measured against.
    void NoteShot() {
        ++run_.arrows;
        shotSeconds_ = float(driver_.seconds() - start_);
        LevelManager* lm = LevelManager::_instance;
        shotClock_ = lm && !run_.arcade ? lm->init_AvailableArrow - lm->Limit : 0;
    }
    void NoteHits() {
        LevelManager* lm = LevelManager::_instance;
        if (!lm) return;
        while (int(run_.hitLog.size()) < lm->init_targetArrow - lm->targetArrow) run_.hitLog.push_back({run_.arrows, shotClock_, shotSeconds_});
    }

    app::App& app_;
    app::FrameDriver& driver_;
    const PlayerModel& player_;
    BotRun run_;
    Watcher watch_;
    Draws draws_;
    double start_ = 0;
    glm::vec2 centre_{0};
    glm::vec2 drift_{0};  // how far the wind carries the arrow off the reticle (world x, y)
    float windSpeedErr_ = 0, windDirErr_ = 0;
    int shotClock_ = 0;
    float shotSeconds_ = 0;
};

}  // namespace

bool PlayerByName(const std::string& name, PlayerModel* out) {
    PlayerModel p;
    p.name = name;
    if (name == "casual") {
        // Plays now and then: a loose aim, a quick look at the board, a few seconds per arrow.
        p.aimSigma = 0.6f;
        p.releaseSigma = 0.045f;
        p.windSpeedSigma = 0.40f;
        p.windDirSigma = 25;
        p.thinkMean = 3.5f, p.thinkSigma = 1.2f, p.thinkMin = 1.0f;
        p.leadSigma = 0.20f;
        p.correctGain = 0.55f, p.correctSigma = 0.25f;
    } else if (name == "practised") {
        // Knows the bow: a steadier hand, a fair read of the wind, quicker between arrows.
        p.aimSigma = 0.35f;
        p.releaseSigma = 0.025f;
        p.windSpeedSigma = 0.20f;
        p.windDirSigma = 12;
        p.thinkMean = 2.0f, p.thinkSigma = 0.7f, p.thinkMin = 0.6f;
        p.leadSigma = 0.10f;
        p.correctGain = 0.75f, p.correctSigma = 0.15f;
    } else if (name != "perfect") {
        return false;
    }
    *out = p;
    return true;
}

BotRun PlayLevel(app::App& app, app::FrameDriver& driver, int level, bool arcade, const PlayerModel& player, uint64_t seed) {
    return Attempt(app, driver, level, arcade, player, seed).Play();
}

}  // namespace tools
