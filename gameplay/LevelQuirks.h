#pragma once
// What the arrow does differently on some levels when it hits: where its holder hangs, which
// effect plays, and what the hit takes away. One row per level that differs; every other level
// keeps the plain board's ways (the default row). gameplay/SCENERY.md tells what each row needs
// from the level's scenery.

// The object the stuck arrow's holder joins, so that the arrow moves with what it hit.
enum class HolderJoins {
    hitParent,       // the hit object's parent (the scene root when it has none)
    hitGrandparent,  // the parent of the hit object's parent: rings two levels under what moves
    hitObject,       // the hit object itself: a body that tumbles, bounces or falls
};

// What a hit takes away in the frame it lands.
enum class HitTakes {
    nothing,
    lampGlass,      // "Mesh5" loses its glass (child 0: mesh, collider, light and flame), "Mesh4"
                    // its mesh, colliders and first two children: a lamp is shot once
    partsFlyApart,  // the hit object's parent (a target of parts) goes one part a frame; the
                    // hit counts after the last part
    burst,          // a hit object with a mesh and a sphere collider (a balloon, a lamp) loses both
};

struct LevelQuirks {
    HolderJoins holder = HolderJoins::hitParent;
    bool lampExplosion = false;  // the hit effect is "Effects/LampExplod", 2 m lower
    HitTakes takes = HitTakes::nothing;
    bool hidesArrowOnHit = false;  // the arrow is hidden with what the hit took away
    bool boardGoesWhole = false;   // after the camera's look the hit board goes whole, arrow too
    bool hidesTargetPartWhileStopped = false;  // "Target"'s child 1 is hidden while its animation stops
};

// The row of a level (the default row for a level without one).
const LevelQuirks& QuirksOf(int level);
