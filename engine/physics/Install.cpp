/*
 * Adds the Physics system to the engine and registers the body and collider component types under
 * the names used to look them up.
 */
#include "engine/physics/Install.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/resources/ComponentRegistry.h"

namespace engine {

void InstallPhysics(Engine& engine, const EngineConfig& config) {
    (void)config;
    // A Physics system that is already there is kept, so its world and registered components
    // survive another call; the types are registered either way.
    if (!engine.GetSystem<Physics>()) engine.AddSystem(std::make_unique<Physics>());
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<CylinderCollider>("CylinderCollider");
    ComponentRegistry::Register<MeshCollider>("MeshCollider");
}

}  // namespace engine
