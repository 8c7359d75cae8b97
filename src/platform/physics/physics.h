#pragma once

#include <vector>

#include "platform/core/camera_math.h"
#include "platform/core/layers.h"
#include "platform/physics/collision.h"

namespace sb {

class Collider;
class World;

// Scene queries against the physics world.
struct Physics {
    // Every layer but IgnoreRaycast.
    static constexpr unsigned kDefaultRaycastLayers =
        Layers::kAll & ~Layers::mask(Layers::IgnoreRaycast);

    // The closest hit within `maxDistance` (trigger volumes included unless `hitTriggers`
    // is false). False when nothing was hit.
    static bool raycast(World& world, const Ray& ray, float maxDistance, RaycastHit& hit,
                        unsigned layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
    // The closest hit among what the player sees: bodies made in this frame are not on
    // screen yet (a burst of taps on one spot all land where the first one points).
    static bool raycastShown(World& world, const Ray& ray, float maxDistance, RaycastHit& hit);
    // Every hit along the ray, nearest first, one per collider.
    static std::vector<RaycastHit> raycastAll(World& world, const Ray& ray, float maxDistance,
                                              unsigned layerMask = kDefaultRaycastLayers,
                                              bool hitTriggers = true);
    // One entry per collider meeting the sphere (child colliders of a compound count
    // separately), in a stable order.
    static std::vector<Collider*> overlapSphere(World& world, Vector3 center, float radius,
                                                unsigned layerMask = Layers::kAll,
                                                bool hitTriggers = true);
};

}  // namespace sb
