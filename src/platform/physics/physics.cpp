/*
 * Forwards scene queries to the PhysicsWorld that belongs to the given world. A world without one
 * answers as if nothing were there: false or an empty list.
 */
#include "platform/physics/physics.h"

#include "platform/physics/physics_world.h"
#include "platform/scene/world.h"

namespace sb {

bool Physics::raycast(World& world, const Ray& ray, float maxDistance, RaycastHit& hit,
                      unsigned layerMask, bool hitTriggers) {
    PhysicsWorld* pw = PhysicsWorld::of(world);
    // Without a physics world the call stops at the null test, and `hit` keeps what the caller had
    // in it.
    return pw && pw->raycast(ray, maxDistance, hit, layerMask, hitTriggers);
}

bool Physics::raycastShown(World& world, const Ray& ray, float maxDistance, RaycastHit& hit) {
    PhysicsWorld* pw = PhysicsWorld::of(world);
    // Same layers and triggers as raycast() uses by default; only the last argument differs, and
    // it asks for the shown bodies.
    return pw && pw->raycast(ray, maxDistance, hit, kDefaultRaycastLayers, true, true);
}

std::vector<RaycastHit> Physics::raycastAll(World& world, const Ray& ray, float maxDistance,
                                            unsigned layerMask, bool hitTriggers) {
    PhysicsWorld* pw = PhysicsWorld::of(world);
    return pw ? pw->raycastAll(ray, maxDistance, layerMask, hitTriggers)
              : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::overlapSphere(World& world, Vector3 center, float radius,
                                              unsigned layerMask, bool hitTriggers) {
    PhysicsWorld* pw = PhysicsWorld::of(world);
    return pw ? pw->overlapSphere(center, radius, layerMask, hitTriggers)
              : std::vector<Collider*>{};
}

}  // namespace sb
