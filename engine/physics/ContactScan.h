#pragma once
// Reads the contacts Bullet's step left in its manifolds: a pair of colliders of different owners
// whose deepest point touches is listed as touching, and as an enter at the start of the step when
// it did not touch before; a pair that touched and is still within the contact margin stays
// listed. Pairs a sweep already found are left to the sweep.
class btPersistentManifold;

namespace engine {

class BulletWorld;
class ContactPairs;

class ContactScan {
public:
    ContactScan(BulletWorld& world, ContactPairs& pairs) : world_(world), pairs_(pairs) {}

    void ScanManifolds();

private:
    void ScanManifold(const btPersistentManifold& m);

    BulletWorld& world_;
    ContactPairs& pairs_;
};

}  // namespace engine
