#pragma once
// Keeps the Bullet objects and the scene's transforms at the same poses.
//
// Before a step (and before a ray cast) the world is brought up to the scene: added colliders are
// placed, colliders whose body changed move over, a collider whose fields or world scale changed
// gets a new shape, and every collider and body whose transform was moved (by hand, a tween, an
// animation or a moving parent) is put at its transform's pose. Transform versions tell what
// moved, so a still scene costs one comparison per component. After a step every dynamic body
// writes its pose and velocity back to its transform and component.
namespace engine {

class BulletWorld;
struct BodySlot;
struct ColliderSlot;

class PoseSync {
public:
    explicit PoseSync(BulletWorld& world) : world_(world) {}

    // Before a step also hands each body the velocity set on it and the force added since.
    void SceneToWorld(bool beforeStep);
    // Remembers each dynamic body's pose and velocity as the step starts.
    void RecordStepStart();
    // After the step: each dynamic body's pose to its transform, its velocities to its component.
    void WorldToScene();

private:
    void SyncCollider(ColliderSlot& s);
    void SyncBody(BodySlot& b, bool beforeStep);
    void FollowTransform(BodySlot& b);
    void ApplyVelocityAndForce(BodySlot& b, bool beforeStep);

    BulletWorld& world_;
};

}  // namespace engine
