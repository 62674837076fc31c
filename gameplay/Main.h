#pragma once
// Scripted movement of the targets of a few levels (26, 27, 31–35) and of the practice range's
// target: jumps, slides, tumbles, pushes on collision, and the fall-and-return of level 35.
// What each level's scenery must carry for it is written in gameplay/SCENERY.md.
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Rigidbody;
}

class Main : public engine::Component {
public:
    engine::Rigidbody* rgd2 = nullptr;           // the target's own body (levels 32, 33, 34)
    engine::GameObject* AnimaTarget = nullptr;   // what the scripted movement moves
    std::vector<engine::GameObject*> targets;    // the four sliding targets of level 27
    engine::TweenHandle tween;                   // the last tumble of level 31

    void fields(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(engine::Collision& collision) override;

    void animReapeter();
    engine::Routine targetAnim_26();
    engine::Routine targetAnim_27();
    engine::Routine targetAnim_31();
    void targetAnim_34();

    // A rotation whose x, y, z, w are each an integer drawn between -1 and 1 (so -1 or 0);
    // false when all four came out 0, which is no rotation at all.
    static bool RandomTurn(glm::quat& out);

private:
    void Tumble();
    void RandomPush(engine::Rigidbody* body, float factor);
    void FallAndReturn();
    void ComeBackIfLost();
    static bool InPractice();

    engine::TweenHandle lowerTween_;  // level 31's pull back down
    // Where a falling or bouncing body started (local to its parent): it comes back there, at
    // rest, if it ever drops out of the play area.
    glm::vec3 startPos_{0.0f};
    glm::quat startRot_{1, 0, 0, 0};
    bool fell_ = false;  // level 35: this one has touched "Terrain" and is being replaced
};
