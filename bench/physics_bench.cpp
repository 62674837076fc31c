// Cost of one physics step.
//
// 1. The floor scene: the arrow's flight as the bare-library floor program bullet_bench builds it
//    (one 0.02 x 0.02 x 0.8 m box of 50 g at 30 m/s under gravity, re-shot every 150 steps,
//    against the ground, 5 ring triggers, 19 zone triggers and 25 props), here made of our
//    components, with a contact listener on the arrow. The floor program is built and run in the
//    same session and our overhead is printed as the ratio of median step times.
// 2. The game scene: one arrow at 150 m/s, 6 kinematic targets moved every step (a backboard and
//    5 disc rings each) and 200 static colliders and triggers. Budget: 50 us a step on one core.
//
// usage: bench_physics [--floor PATH] [--steps N] [--rounds N] [google-benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#ifndef QF_BASELINE_DIR
// Used when the build sets no directory; being relative, it is resolved from wherever the program
// is started.
#define QF_BASELINE_DIR "../shared/bench-baseline"
#endif

namespace {

using Clock = std::chrono::steady_clock;

// What the arrow's own component does with contacts: look at what it touched.
struct ContactCounter : engine::Component {
    long rings = 0, zones = 0, ground = 0, other = 0;
    void OnTriggerEnter(engine::Collider& c) override {
        const std::string& tag = c.gameObject().tag;
        if (tag == "ring") ++rings;
        else if (tag == "zone") ++zones;
        else ++other;
    }
    // Counts every solid contact whatever its tag, so hitting a prop would add to `ground` too.
    void OnCollisionEnter(engine::Collision&) override { ++ground; }
};

// Takes half extents and doubles them for the collider: the ground's half height of 0.5 at y =
// -0.5 puts its top at y = 0. The object gets no Rigidbody, which is what leaves it static.
engine::GameObject* StaticBox(const char* name, const char* tag, glm::vec3 half, glm::vec3 pos, bool trigger) {
    engine::GameObject* g = engine::GameObject::Create(name);
    g->tag = tag;
    g->transform().SetPosition(pos);
    auto* b = g->AddComponent<engine::BoxCollider>();
    b->size = half * 2.0f;
    b->isTrigger = trigger;
    return g;
}

// One ground, 5 rings, 19 zones and 25 props make the 50 statics that Compare prints; keep that
// text in step with the loops below.
struct FloorScene {
    engine::Engine engine;
    engine::Physics* physics = nullptr;
    engine::Rigidbody* arrow = nullptr;
    ContactCounter* counter = nullptr;

    FloorScene() {
        physics = engine.AddSystem(std::make_unique<engine::Physics>());
        StaticBox("ground", "ground", {100, 0.5f, 100}, {0, -0.5f, 0}, false);
        // The boxes share one centre, with half widths from 1.0 down to 0.2. The smaller ones are
        // thicker, so their faces stand out in front, and a shot through the middle enters all
        // five.
        for (int i = 0; i < 5; ++i)
            StaticBox("ring", "ring", {1.0f - 0.2f * i, 1.0f - 0.2f * i, 0.05f + 0.01f * i}, {0, 1.5f, -20.0f}, true);
        // Odd boxes sit on the flight line at x = 0, even ones 3 m beside it, so a straight flight
        // passes through only the odd ones.
        for (int i = 0; i < 19; ++i)
            StaticBox("zone", "zone", {0.5f, 1.5f, 0.5f}, {(i % 2 ? 0.0f : 3.0f), 1.5f, -2.0f - 2.0f * i}, true);
        for (int i = 0; i < 25; ++i)
            StaticBox("prop", "prop", {0.5f, 0.5f, 0.5f}, {-6.0f - (i % 5), 0.5f, -4.0f - 3.0f * (i / 5)}, false);
        engine::GameObject* a = engine::GameObject::Create("arrow");
        a->AddComponent<engine::BoxCollider>()->size = {0.02f, 0.02f, 0.8f};
        arrow = a->AddComponent<engine::Rigidbody>();
        arrow->mass = 0.05f;
        counter = a->AddComponent<ContactCounter>();
    }
    // Resets pose, velocity and spin together, so nothing is left over from the previous flight
    // and each one starts alike.
    void Shoot() {
        arrow->transform().SetPosition({0, 1.5f, -1.5f});
        arrow->transform().SetRotation(glm::quat(1, 0, 0, 0));
        arrow->SetVelocity({0, 4.0f, -30.0f});
        arrow->SetAngularVelocity(glm::vec3(0));
    }
    // Callers count s from 0, which launches the arrow on the first step; 6000 steps make 40
    // flights. Physics is stepped directly, without the rest of the engine's frame.
    void Tick(int s) {
        if (s % 150 == 0) Shoot();
        physics->Step();
    }
};

// The terrain, 100 rocks and 99 borders and zones add up to the 200 static colliders of the
// budget; the targets and the arrow come on top.
struct GameScene {
    engine::Engine engine;
    engine::Physics* physics = nullptr;
    engine::Rigidbody* arrow = nullptr;
    std::vector<engine::GameObject*> targets;
    ContactCounter* counter = nullptr;
    int t = 0;

    GameScene() {
        physics = engine.AddSystem(std::make_unique<engine::Physics>());
        StaticBox("Terrain", "ground", {150, 0.5f, 150}, {0, -0.5f, 0}, false);
        // Rocks stand in pairs left and right, 12 to 30 m from the centre line, which keeps them
        // clear of the shots at targets within about 9 m of it.
        for (int i = 0; i < 100; ++i)  // scenery off the flight lines
            StaticBox("rock", "Untagged", {0.5f, 0.5f + (i % 3) * 0.5f, 0.5f},
                      {(i % 2 ? -1.0f : 1.0f) * (12.0f + (i % 7) * 3.0f), 0.5f, -5.0f - 1.5f * (i / 2)}, false);
        for (int i = 0; i < 99; ++i)  // borders and zones, some across the range
            StaticBox("border", i % 3 ? "zone" : "border", {1.0f, 3.0f, 1.0f},
                      {-9.0f + (i % 10) * 2.0f, 1.5f, -10.0f - 6.0f * (i / 10)}, true);
        for (int k = 0; k < 6; ++k) {
            engine::GameObject* target = engine::GameObject::Create("target");
            target->transform().SetPosition({-7.5f + 3.0f * k, 1.5f, -40.0f});
            target->AddComponent<engine::BoxCollider>()->size = {1.2f, 1.2f, 0.1f};
            // Kinematic, because Tick sets the position itself and gravity must not pull the
            // target down. The rings are its children and have no body of their own, so they move
            // along with it.
            target->AddComponent<engine::Rigidbody>()->isKinematic = true;
            const char* names[5] = {"yello", "red", "blue", "black", "white"};
            for (int r = 0; r < 5; ++r) {
                engine::GameObject* ring = engine::GameObject::Create(names[r], &target->transform());
                ring->tag = "ring";
                // The smallest ring stands furthest forward, at 0.16 against 0.08 for the largest,
                // and all lie in front of the board's face at 0.05. An arrow coming from +z
                // therefore reaches the rings before the board.
                ring->transform().SetLocalPosition({0, 0, 0.08f + 0.02f * (4 - r)});
                auto* disc = ring->AddComponent<engine::CylinderCollider>();
                disc->radius = 0.12f * (r + 1);
                disc->height = 0.01f;
                disc->axis = engine::CylinderCollider::Z;
                disc->isTrigger = true;
            }
            targets.push_back(target);
        }
        engine::GameObject* a = engine::GameObject::Create("arrow");
        a->AddComponent<engine::BoxCollider>()->size = {0.02f, 0.02f, 0.8f};
        arrow = a->AddComponent<engine::Rigidbody>();
        arrow->mass = 0.05f;
        counter = a->AddComponent<ContactCounter>();
    }
    void Tick(int s) {
        if (s % 60 == 0) {
            // Shoots at the targets in turn: step 0 at target 0, step 60 at target 1, and step 360
            // at target 0 again.
            int k = (s / 60) % 6;
            glm::vec3 aim = targets[size_t(k)]->transform().position();
            glm::vec3 from(0, 1.6f, 0);
            arrow->transform().SetPosition(from);
            // The extra 1.3 m/s upward makes up for the drop: 40 m at 150 m/s takes 0.27 s, in
            // which it lifts the arrow 0.35 m, about what a gravity of 9.8 takes away.
            arrow->SetVelocity(glm::normalize(aim - from) * 150.0f + glm::vec3(0, 1.3f, 0));
        }
        ++t;
        // Neighbours sway one radian apart, so their 3 m spacing shrinks by less than 1 m and the
        // 1.2 m boards never meet.
        for (size_t k = 0; k < targets.size(); ++k)  // every target moves every step
            targets[k]->transform().SetPosition(
                {-7.5f + 3.0f * float(k) + std::sin(t * 0.05f + float(k)), 1.5f + 0.5f * std::cos(t * 0.07f), -40.0f});
        physics->Step();
    }
};

struct Stats {
    double median = 0, p90 = 0, mean = 0;
};

// Sorts the caller's vector in place and needs at least one sample, which the minimum of 100 steps
// in main ensures. Percentiles take the nearest rank: of 6000 samples the median is us[3000].
Stats Summarise(std::vector<double>& us) {
    std::sort(us.begin(), us.end());
    auto pct = [&](double p) { return us[size_t(std::floor(p * double(us.size() - 1) + 0.5))]; };
    Stats s;
    s.median = pct(0.5);
    s.p90 = pct(0.9);
    for (double v : us) s.mean += v;
    s.mean /= double(us.size());
    return s;
}

// Works with any scene that has Tick(int). The time covers the whole Tick, so re-shooting and
// moving targets count as well as the physics step; storing the sample does not.
template <class Scene>
Stats TimeSteps(Scene& scene, int steps) {
    std::vector<double> us;
    us.reserve(size_t(steps));
    for (int s = 0; s < steps; ++s) {
        auto t0 = Clock::now();
        scene.Tick(s);
        auto t1 = Clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    return Summarise(us);
}

// Runs the floor program and reads its median; negative when it cannot be run.
double RunFloor(const std::string& path, int steps) {
    std::string cmd = path + " " + std::to_string(steps) + " 1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char line[1024];
    // Stays negative if no median line arrives. That covers a program that is not there, since
    // popen starts a shell and can succeed even then.
    double median = -1;
    while (std::fgets(line, sizeof line, p)) {
        std::fputs(line, stdout);
        // Skips the ten characters of "median_us=" to reach the number; if several lines carry
        // one, the last counts.
        if (const char* m = std::strstr(line, "median_us=")) median = std::atof(m + 10);
        // A failed check voids the median read so far, so that Compare leaves the round out of the
        // floor's figures.
        if (std::strstr(line, "CHECK-FAILED")) median = -1;
    }
    pclose(p);
    return median;
}

// Opens the file just to see whether it exists, and otherwise has make build it, passing the
// path's directory as BUILD (/tmp/floor by default). An empty result means no floor program, and
// Compare then prints no ratio.
std::string FindFloor(std::string given) {
    if (given.empty()) given = "/tmp/floor/bullet_bench";
    if (FILE* f = std::fopen(given.c_str(), "r")) {
        std::fclose(f);
        return given;
    }
    std::string dir = given.substr(0, given.find_last_of('/'));
    std::string make = "make -s -C " QF_BASELINE_DIR " BUILD=" + dir + " bullet_bench >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return {};
    return given;
}

// Alternates the floor program with our scene in each round, so that a slow spell of the machine
// is likely to touch both sides. Needs at least one round, as the minimum of our medians is read
// unconditionally.
void Compare(const std::string& floorPath, int steps, int rounds) {
    std::vector<double> floorMedians, oursMedians;
    for (int r = 0; r < rounds; ++r) {
        double f = floorPath.empty() ? -1 : RunFloor(floorPath, steps);
        if (f > 0) floorMedians.push_back(f);
        FloorScene scene;
        Stats s = TimeSteps(scene, steps);
        oursMedians.push_back(s.median);
        std::printf(
            "ours   steps=%d statics=50 median_us=%.3f p90_us=%.3f mean_us=%.3f ring_enters=%ld zone_enters=%ld "
            "ground_enters=%ld\n",
            steps, s.median, s.p90, s.mean, scene.counter->rings, scene.counter->zones, scene.counter->ground);
    }
    // The lowest median stands for each side, since other load on the machine mostly adds time.
    double ours = *std::min_element(oursMedians.begin(), oursMedians.end());
    if (floorMedians.empty()) {
        std::printf("floor program not available: ratio not computed (ours best median %.3f us)\n", ours);
    } else {
        double floor = *std::min_element(floorMedians.begin(), floorMedians.end());
        std::printf("floor-scene best medians: bullet %.3f us, ours %.3f us, ratio ours/bullet %.2fx (goal < 1.5x)\n",
                    floor, ours, ours / floor);
    }
    {
        GameScene game;
        Stats s = TimeSteps(game, steps);
        std::printf(
            "game scene (1 arrow at 150 m/s, 6 moving kinematic targets with 5 rings each, 200 static colliders "
            "and triggers): median_us=%.3f p90_us=%.3f mean_us=%.3f ring_enters=%ld (budget 50 us)\n",
            s.median, s.p90, s.mean, game.counter->rings);
    }
}

// The scene is built before the timed loop and kept through it, so s runs on and the arrow is
// re-shot every 150 iterations.
void BM_FloorSceneStep(benchmark::State& state) {
    FloorScene scene;
    int s = 0;
    for (auto _ : state) scene.Tick(s++);
}
BENCHMARK(BM_FloorSceneStep)->Unit(benchmark::kMicrosecond);

void BM_GameSceneStep(benchmark::State& state) {
    GameScene scene;
    int s = 0;
    for (auto _ : state) scene.Tick(s++);
}
BENCHMARK(BM_GameSceneStep)->Unit(benchmark::kMicrosecond);

void BM_RaycastGameScene(benchmark::State& state) {
    GameScene scene;
    // Step 1 is no multiple of 60, so this moves the targets and steps the world once without
    // shooting. Nothing moves afterwards, and each cast meets the same scene.
    scene.Tick(1);
    engine::RaycastHit hit;
    engine::Ray ray{{0, 1.6f, 0}, glm::normalize(glm::vec3(-1.5f, 0, -40))};
    for (auto _ : state) benchmark::DoNotOptimize(engine::Physics::Raycast(ray, hit));
}
BENCHMARK(BM_RaycastGameScene)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    std::string floorPath;
    int steps = 6000, rounds = 3;
    // Collects what the benchmark library is to parse, with the program name first as it expects.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        // A flag given last, without its value, falls through to `rest` and is later reported as
        // unrecognized.
        if (!std::strcmp(argv[i], "--floor") && i + 1 < argc) floorPath = argv[++i];
        else if (!std::strcmp(argv[i], "--steps") && i + 1 < argc) steps = std::max(100, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else rest.push_back(argv[i]);
    }
    Compare(FindFloor(floorPath), steps, rounds);
    // Initialize takes out the flags it knows and lowers n, so what remains afterwards is unknown
    // and ends the run with 1, though the comparison above has already been printed.
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
