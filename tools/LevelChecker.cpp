/*
 * Reads the level file in both modes, then loads the level's scene and tests what stands in it:
 * its triggers, a fan of flying probes, and hits made one after another. What it finds goes as
 * text into one LevelCheck; a bad file does not stop the scene checks, but a scene that does not
 * load ends them. The values read from the file steer the later steps: the look limits span the
 * fan and the required hits set how many are tried. The probes are cleared away before the hits
 * begin.
 */
#include "tools/LevelChecker.h"

#include <cmath>
#include <memory>

#include <glm/glm.hpp>

#include "app/App.h"
#include "app/FrameDriver.h"
#include "dialogs/DialogLoader.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/resources/Resources.h"
#include "gameplay/Bow.h"
#include "gameplay/LevelFile.h"
#include "gameplay/WindTable.h"
#include "gameplay/bollet.h"
#include "progression/MapManager.h"
#include "tools/Sight.h"

using namespace engine;

namespace tools {
namespace {

// All probes start at the same point, so ProbeContact needs this name to ignore the others.
constexpr const char* kProbeName = "levelCheckProbe";
constexpr float kProbeSeconds = 10.0f;

// Remembers the first trigger a probe touches (other probes and the aiming plane aside).
class ProbeContact : public Component {
public:
    // Once set it stays set, so `what` keeps the first contact even if more follow.
    bool ended = false;
    std::string what;
    void OnTriggerEnter(Collider& other) override {
        GameObject& o = other.gameObject();
        if (ended || o.name == kProbeName || o.name == "hitArea") return;
        ended = true;
        what = o.name + " (tag " + o.tag + ")";
        // The velocity is zeroed before the body goes, so the probe stays where it touched instead
        // of flying on into other triggers.
        if (auto* rb = GetComponent<Rigidbody>()) {
            rb->SetVelocity(glm::vec3(0));
            Destroy(rb);
        }
    }
};

// Walks up to the root and puts each parent's name in front: "red" under "board" under "Level_3"
// gives "Level_3/board/red".
std::string PathOf(const GameObject& g) {
    std::string path = g.name;
    for (Transform* p = g.transform().parent(); p; p = p->parent()) path = p->gameObject().name + "/" + path;
    return path;
}

// The walk starts at the object itself, so the camera object counts as well as what hangs below
// it.
bool UnderCamera(const GameObject& g) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (t->gameObject().name == "Main Camera") return true;
    return false;
}

bool Identified(const GameObject& g) {
    for (const char* n : {"yello", "red", "blue", "black", "white", "hitArea"})
        if (g.name == n) return true;
    return g.CompareTag("target") || g.CompareTag("border");
}

// When the text is missing `arcade` keeps what the caller passed in, so callers must test each
// optional value before using it.
void CheckFile(int level, LevelCheck& out, LevelFileData& arcade) {
    const std::string path = "Level/" + std::to_string(level);
    auto text = Resources::LoadText(path);
    auto note = [&](const std::string& s) { out.findings.push_back("level " + std::to_string(level) + ": " + s); };
    if (!text) {
        note("the level file " + path + ".txt is missing");
        return;
    }
    arcade = LevelFile::Parse(*text, false);
    LevelFileData time = LevelFile::Parse(*text, true);
    for (const LevelFileData* d : {&arcade, &time})
        if (!d->valid) note("the level file is invalid at line " + std::to_string(d->errorLine) + ": " + d->error);
    // An invalid reading in either mode stops here, since notes about absent values would only
    // repeat the parse error. Valid data may still lack entries, hence the tests below.
    if (!arcade.valid || !time.valid) return;
    if (!arcade.limit || !time.limit) note("\"totalarrow\" needs arrows and seconds");
    if (!arcade.targetArrow || *arcade.targetArrow < 1) note("\"targetarrow\" needs at least one hit");
    // Only the arcade limit counts arrows; the time limit is in seconds and cannot be compared
    // with hits. Five arrows for five hits pass, four do not.
    if (arcade.limit && arcade.targetArrow && *arcade.limit < *arcade.targetArrow)
        note("fewer arrows than required hits");
    if (!arcade.mouseSpeed || !arcade.autoSpeed || *arcade.autoSpeed <= 0) note("\"mousespeed\" and \"autospeed\" are needed");
    for (size_t i = 0; i < 3; ++i)
        if (!arcade.gem[i]) note("\"gem\" needs three rewards");
    // All four angles must be present before the comparison below dereferences them.
    bool limits = true;
    for (size_t i = 0; i < 4; ++i) limits = limits && arcade.lookingEndPoint[i].has_value();
    if (!limits) {
        note("\"lookineEndPoint\" needs four angles");
    } else if (*arcade.lookingEndPoint[0] <= *arcade.lookingEndPoint[1] || *arcade.lookingEndPoint[2] <= *arcade.lookingEndPoint[3]) {
        // Equal values are noted too: a largest and smallest yaw of 30 leave no range to turn in.
        note("\"lookineEndPoint\" is largest yaw, smallest yaw, largest pitch, smallest pitch");
    }
}

// Makes the level's required hits one after another, each on a scoring object in sight, by the
// arrow's own contact rule (the arrow on the bow is handed the contact as if it had flown there),
// and notes when nothing scoring is left in sight before the last one. A target still in sight
// after its hit can take every hit that follows.
void CheckHitsInSight(app::FrameDriver& driver, int required, LevelCheck& out) {
    auto note = [&](const std::string& s) { out.findings.push_back("level " + std::to_string(out.level) + ": " + s); };
    // Tests the bow and its arrow as well as the status, because the loop below dereferences both.
    auto arrowReady = [] {
        return Bow::_gameStatus == GameStatus::GenratedArrow && Bow::_instance && Bow::_instance->currentArrow;
    };
    for (int hit = 0; hit < required; ++hit) {
        if (driver.Until(arrowReady, 10) != app::FrameDriver::WaitResult::Found) {
            note("no arrow comes to the bow for hit " + std::to_string(hit + 1));
            return;
        }
        std::vector<GameObject*> seen = ScoringInSight();
        if (seen.empty()) {
            note("the targets in sight run out after " + std::to_string(hit) + " hits; the level asks for " +
                 std::to_string(required));
            return;
        }
        // One target per round is enough; the list is built anew for the next hit, as this one may
        // remove objects.
        GameObject* target = seen.front();
        Collider* trigger = nullptr;
        for (Collider* c : target->GetComponents<Collider>())
            if (c->isTrigger && c->enabled()) trigger = c;
        auto* arrow = Bow::_instance->currentArrow->GetComponent<bollet>();
        if (!arrow || !trigger) return;
        // The hit may destroy the target, so this reference is tested before the target is looked
        // at again.
        Ref<GameObject> kept(target);
        // Must come before the contact: the wait below looks for the status to leave ShootArrow,
        // and setting it afterwards would overwrite the outcome of the hit.
        Bow::_gameStatus = GameStatus::ShootArrow;
        arrow->OnTriggerEnter(*trigger);
        ++out.hitsInSight;
        if (driver.Until([] { return Bow::_gameStatus != GameStatus::ShootArrow; }, 10) != app::FrameDriver::WaitResult::Found) {
            note("a hit on " + PathOf(*target) + " does not end");
            return;
        }
        // Ends the check early without a finding, so hitsInSight can be below `required`: with 5
        // hits asked and a first target that stays, it is 1.
        if (kept && InSight(*kept)) return;
    }
}

}  // namespace

LevelCheck CheckLevel(app::App& app, app::FrameDriver& driver, int level) {
    LevelCheck out;
    out.level = level;
    auto note = [&](const std::string& s) { out.findings.push_back("level " + std::to_string(level) + ": " + s); };
    LevelFileData file;
    CheckFile(level, out, file);

    const std::string scenery = "Levels/level_" + std::to_string(level);
    if (!Resources::Load(scenery)) note("the scenery template " + scenery + " does not load");
    // Set before the load so that the scene starts with this level as the current one.
    MapManager::currentlevel = level;
    if (!app.LoadScene(std::to_string(level))) {
        note("the level scene does not load");
        return out;
    }
    driver.Frame();
    if (!GameObject::Find("Level_" + std::to_string(level))) note("the scenery is not placed as Level_" + std::to_string(level));

    for (Collider* c : GameObject::FindObjectsOfType<Collider>()) {
        GameObject& g = c->gameObject();
        if (!c->isTrigger || UnderCamera(g) || Identified(g)) continue;
        note("the trigger " + PathOf(g) + " (tag " + g.tag + ") is not a ring, a target or a border");
    }

    // The fan: from where the arrow leaves the bow at rest, at the level's force.
    Bow* bow = Bow::_instance;
    // Without a bow the fan still flies, at a force of 20.
    const float force = bow ? bow->force : 20.0f;
    // Same order as the file: largest yaw, smallest yaw, largest pitch, smallest pitch. Each
    // default holds only where the file gives no angle, so the fan also works after a failed
    // reading.
    float L[4] = {30, -30, 20, -20};
    for (size_t i = 0; i < 4; ++i)
        if (file.lookingEndPoint[i]) L[i] = float(*file.lookingEndPoint[i]);
    const float lift = WindTable::kBaseLift, drift = 16 * 0.3f;  // band 16 of pattern 1
    // Sideways and upward speeds added to each shot: none, the lift alone, then the lift with 16 *
    // 0.3 = 4.8 added to both, and with 4.8 taken off both.
    const glm::vec2 offsets[] = {{0, 0}, {0, lift}, {drift, lift + drift}, {-drift, lift - drift}};
    const glm::vec3 start{0.35f, 1.23f, 1.0f};
    std::vector<Ref<GameObject>> probes;
    // Runs parallel to `probes`: contacts[k] sits on probes[k]. These are plain pointers, so the
    // probe must be tested before its contact is read.
    std::vector<ProbeContact*> contacts;
    const int kYaw = 5, kPitch = 5;
    for (int i = 0; i < kYaw; ++i)
        for (int j = 0; j < kPitch; ++j)
            for (const glm::vec2& off : offsets) {
                // Five even steps from smallest to largest: limits of -30 and 30 give -30, -15, 0,
                // 15 and 30 degrees. With five pitches and four offsets that makes 100 probes.
                float yaw = glm::radians(L[1] + (L[0] - L[1]) * float(i) / float(kYaw - 1));
                float pitch = glm::radians(L[3] + (L[2] - L[3]) * float(j) / float(kPitch - 1));
                // Positive pitch looks down.
                glm::vec3 dir{std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
                GameObject* p = GameObject::Create(kProbeName);
                p->transform().SetPosition(start);
                auto* sphere = p->AddComponent<SphereCollider>();
                sphere->isTrigger = true;
                sphere->radius = 0.05f;
                auto* rb = p->AddComponent<Rigidbody>();
                rb->useGravity = true;
                // The offset is added after scaling by the force, so it is a speed of its own and
                // does not grow with the force.
                rb->SetVelocity(dir * force + glm::vec3(off, 0.0f));
                contacts.push_back(p->AddComponent<ProbeContact>());
                probes.emplace_back(p);
            }
    out.probes = int(probes.size());
    // The probes fly together, so the whole fan costs one stretch of 10 s.
    driver.Seconds(kProbeSeconds);
    for (size_t k = 0; k < probes.size(); ++k) {
        // A probe that no longer exists counts neither as ended nor as a finding.
        if (!probes[k]) continue;
        ProbeContact* c = contacts[k];
        if (c->ended) {
            ++out.probesEnded;
        } else {
            glm::vec3 p = probes[k]->transform().position();
            note("a shot of the fan flies on without touching a trigger (now at " + std::to_string(int(p.x)) + ", " +
                 std::to_string(int(p.y)) + ", " + std::to_string(int(p.z)) + "): the play area is not closed");
        }
    }
    for (size_t k = 0; k < probes.size(); ++k)
        if (probes[k]) Destroy(probes[k].get());
    driver.Frame();
    // Required hits come from the arcade reading; without a value there is nothing to try.
    if (file.targetArrow) CheckHitsInSight(driver, *file.targetArrow, out);
    return out;
}

}  // namespace tools
